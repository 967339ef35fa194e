// One run of uploads: the same files, in order, to one or more converters at once, each
// converter by a worker thread of its own with its own observer. Each file is its own
// complete stream through a target made for it (the device opened, set up and closed for
// each). Stop is for all: the data of every converter ends after the block being written,
// its closing zero bytes go out, and no further file is sent; one converter's fault never
// touches the others.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "file_layer.h"
#include "transfer.h"

// What every converter of a run gets.
struct UploadPlan {
  std::vector<std::filesystem::path> files;  // full paths
  std::vector<std::u16string> names;         // the name each file is announced under
  std::vector<bool> refused;                 // for each file: refused before the run, not sent
  // A file that fails does not end the converter's run (a stop does).
  bool keep_going = false;
};

// A file that cannot be sent, found before any converter is touched: the file layer's error
// on opening it, or else the transfer's fault for a file too large.
struct RefusedFile {
  size_t index = 0;
  std::optional<IoError> error;
  std::optional<TransferFault> too_large;
};

// The files checked as the transfer checks them: nothing read, nothing opened on USB.
std::vector<RefusedFile> RefusedFiles(const std::vector<std::filesystem::path>& files);

// What the run tells of one converter, on its worker thread, in order: for each file it
// sends FileStarting, then the transfer's events (Ended last); for a refused file
// FileRefused; for a file whose transfer threw FileThrew; last ConverterEnded.
class ConverterObserver : public TransferObserver {
 public:
  virtual void FileStarting(size_t file) = 0;
  virtual void FileRefused(size_t file) = 0;
  // Anything but the transfer's own end: what escaped it. The converter's run ends there.
  virtual void FileThrew(size_t file, const std::exception& error) = 0;
  virtual void ConverterEnded() = 0;
};

// A fresh target for a file of the run.
using TargetMaker = std::function<std::unique_ptr<UploadTarget>(size_t file)>;

// The device through the link: by its serial number, or by description when serial is empty.
TargetMaker DeviceTargets(std::string serial, std::string description = kDeviceDescription);

class UploadRun {
 public:
  // active: true while the data may go on, set by the caller before Start; clearing it
  // (Stop, a signal) stops every converter.
  UploadRun(UploadPlan plan, std::atomic<bool>& active);
  // Stops every converter as Stop does and waits for them.
  ~UploadRun();
  UploadRun(const UploadRun&) = delete;
  UploadRun& operator=(const UploadRun&) = delete;

  // A converter of the run, before Start: its targets and its observer, which must outlive the run.
  void Add(TargetMaker targets, ConverterObserver& observer);
  // Starts a worker per converter; ended is called once, on the worker that ends last.
  void Start(std::function<void()> ended = nullptr);
  // Every converter ends the file it is sending (at its end, or at a stop) and sends no further one.
  void EndAfterCurrentFile() { last_file_ = true; }
  // Waits for every worker.
  void Wait();

 private:
  struct Converter {
    TargetMaker targets;
    ConverterObserver* observer;
  };
  void Work(Converter& converter);

  const UploadPlan plan_;
  std::atomic<bool>& active_;
  std::atomic<bool> last_file_{false};
  std::vector<Converter> converters_;
  std::vector<std::thread> workers_;
  std::atomic<size_t> running_{0};
  std::function<void()> ended_;
};
