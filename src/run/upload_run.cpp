/*
 * Runs one worker thread per converter. Each worker walks the plan's files in order and makes a
 * fresh target for every file. The shared active flag and last_file_ end all workers, while
 * running_ counts down so the last worker to finish calls ended_. Add must come before Start,
 * because workers hold references into converters_.
 */
#include "upload_run.h"

#include <exception>
#include <utility>

std::vector<RefusedFile> RefusedFiles(const std::vector<std::filesystem::path>& files) {
  std::vector<RefusedFile> refused;
  for (size_t i = 0; i < files.size(); ++i) {
    try {
      // A too-large fault goes into too_large. An IoError thrown while checking goes into error,
      // and the loop moves on to the next file.
      if (std::optional<TransferFault> too_large = FileRefusal(files[i])) {
        refused.push_back({i, std::nullopt, std::move(too_large)});
      }
    } catch (const IoError& error) {
      refused.push_back({i, error, std::nullopt});
    }
  }
  return refused;
}

TargetMaker DeviceTargets(std::string serial, std::string description) {
  return [serial = std::move(serial), description = std::move(description)](size_t) -> std::unique_ptr<UploadTarget> {
    // An empty serial opens the device by description; any other serial opens it by serial number
    // alone.
    if (serial.empty()) return std::make_unique<DeviceTarget>(description);
    return std::make_unique<DeviceTarget>(DeviceTarget::SerialNumber{serial});
  };
}

UploadRun::UploadRun(UploadPlan plan, std::atomic<bool>& active) : plan_(std::move(plan)), active_(active) {}

UploadRun::~UploadRun() {
  // Cleared before joining, so workers stop their current transfer instead of the destructor
  // waiting for whole files.
  active_ = false;
  Wait();
}

void UploadRun::Add(TargetMaker targets, ConverterObserver& observer) {
  converters_.push_back({std::move(targets), &observer});
}

void UploadRun::Start(std::function<void()> ended) {
  ended_ = std::move(ended);
  // Set before any worker starts, so a worker that finishes early cannot bring the count to zero
  // while others are still to be launched.
  running_ = converters_.size();
  for (Converter& converter : converters_) workers_.emplace_back(&UploadRun::Work, this, std::ref(converter));
}

void UploadRun::Wait() {
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

void UploadRun::Work(Converter& converter) {
  ConverterObserver& observer = *converter.observer;
  bool first = true;
  for (size_t i = 0; i < plan_.files.size(); ++i) {
    // A stop between two files leaves the rest unsent, as a stop in a file does; so does a
    // close, which lets the file it came in end.
    if (!first && (!active_ || last_file_)) break;
    // refused may be shorter than files; files past its end count as not refused.
    if (i < plan_.refused.size() && plan_.refused[i]) {
      observer.FileRefused(i);
      if (!plan_.keep_going) break;
      continue;
    }
    first = false;
    observer.FileStarting(i);
    TransferResult result;
    try {
      const std::unique_ptr<UploadTarget> target = converter.targets(i);
      result = RunTransfer(observer, *target, plan_.files[i], plan_.names[i], active_);
    } catch (const std::exception& error) {
      observer.FileThrew(i, error);
      // An exception ends this converter's run whatever keep_going says.
      break;
    }
    if (result == TransferResult::Completed) continue;
    if (result == TransferResult::Stopped || !plan_.keep_going) break;
  }
  observer.ConverterEnded();
  // The decrement and the test are one atomic step, so exactly one worker sees zero and calls
  // ended_.
  if (--running_ == 0 && ended_) ended_();
}
