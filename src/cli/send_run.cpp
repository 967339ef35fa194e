#include "send_run.h"

#include <algorithm>
#include <filesystem>

#include "D2XXUnit.h"
#include "chosen_file.h"
#include "exit_status.h"
#include "fault_texts.h"
#include "file_error_texts.h"
#include "file_layer.h"
#include "file_target.h"
#include "name_preview.h"
#include "printable_text.h"
#include "progress_line.h"
#include "run_observer.h"
#include "stop_signals.h"
#include "transfer.h"

namespace {

// While alive, the device link's error boxes go to the report as errors about file.
class ErrorBoxesTo {
 public:
  ErrorBoxesTo(RunReport& report, size_t file) {
    D2XXUnit::SetMessageBox(
        [&report, file](const std::string& text, FT_STATUS status) { report.Error(file, text, status); });
  }
  ~ErrorBoxesTo() { D2XXUnit::SetMessageBox(nullptr); }
  ErrorBoxesTo(const ErrorBoxesTo&) = delete;
  ErrorBoxesTo& operator=(const ErrorBoxesTo&) = delete;
};

FileOutcome SendOne(const RunPlan& plan, size_t index, RunReport& report, const std::atomic<bool>& active) {
  const std::string& given = plan.files[index];
  const std::filesystem::path file = FullPath(PathFromUtf8(given));
  std::optional<FileTarget> file_target;
  std::optional<DeviceTarget> device;
  if (plan.output) {
    file_target.emplace(PathFromUtf8(*plan.output), file);
  } else if (!plan.device.serial.empty()) {
    device.emplace(DeviceTarget::SerialNumber{plan.device.serial});
  } else {
    device.emplace(plan.device.description);
  }
  UploadTarget& target = file_target ? static_cast<UploadTarget&>(*file_target) : *device;
  RunObserver observer(report, index);
  const ErrorBoxesTo boxes(report, index);

  const TransferResult result = RunTransfer(observer, target, file, plan.names[index], active);
  const TransferEnd& end = observer.end();
  if (end.fault) report.Error(index, FaultText(*end.fault), end.fault->status);
  if (end.file_error) {
    const bool output = end.file_error->in_output;
    const std::string which = output ? (file_target->ToStandardOutput() ? StandardOutputName() : *plan.output) : given;
    // With several files the report names the input.
    report.Error(index,
                 FileErrorReportText(end.file_error->error,
                                     end.file_error->incomplete ? IncompleteFileText(*end.file_error->incomplete) : "",
                                     which, output, output || plan.files.size() == 1),
                 FT_OK);
  }
  FileOutcome outcome = observer.Outcome();
  outcome.status = ExitStatusFor(result, StopSignals::HungUp());
  return outcome;
}

std::string QuotedList(const RunPlan& plan, const std::vector<size_t>& files) {
  std::string list;
  for (size_t file : files) list += (list.empty() ? "" : ", ") + Quoted(plan.files[file]);
  return list;
}

}  // namespace

size_t RefuseUnusableFiles(RunPlan& plan, RunReport& report) {
  size_t refused = 0;
  plan.refused.resize(plan.files.size());
  for (size_t i = 0; i < plan.files.size(); ++i) {
    std::string refusal;
    try {
      if (const std::optional<TransferFault> too_large = FileRefusal(FullPath(PathFromUtf8(plan.files[i])))) {
        refusal = FaultText(*too_large);
      }
    } catch (const IoError& e) {
      refusal = FileErrorReportText(e, "", plan.files[i], false, plan.files.size() == 1);
    }
    if (refusal.empty()) continue;
    report.Error(i, refusal, FT_OK);
    plan.refused[i] = true;
    ++refused;
  }
  return refused;
}

RunResult SendFiles(const RunPlan& plan, RunReport& report, std::atomic<bool>& transfer_active) {
  RunResult result;
  result.outcomes.resize(plan.files.size());
  for (size_t i = 0; i < plan.files.size(); ++i) {
    // Set before the check: a stop that comes in between clears it again.
    transfer_active = true;
    if (StopSignals::Received()) {
      // A stop between two files leaves the rest unsent, as a stop in a file does.
      result.status = std::max<int>(result.status, StopSignals::HungUp() ? kExitHungUp : kExitStopped);
      break;
    }
    if (i < plan.refused.size() && plan.refused[i]) {
      result.outcomes[i].attempted = true;
      result.outcomes[i].status = kExitFileOrArguments;
    } else {
      result.outcomes[i] = SendOne(plan, i, report, transfer_active);
    }
    report.FileEnded(i, result.outcomes[i]);
    const int status = result.outcomes[i].status;
    result.status = std::max(result.status, status);
    if (IsStop(status) || (status != kExitSent && !plan.keep_going)) break;
  }
  return result;
}

std::string OutcomeLine(const RunPlan& plan, size_t file, const FileOutcome& outcome) {
  const std::string sent = progress_text::WithThousands(outcome.sent);
  if (outcome.status == kExitSent) {
    std::string where;
    if (plan.output) where = *plan.output == "-" ? " to standard output" : " to " + Printable(*plan.output);
    const double seconds = outcome.seconds;
    return "Sent " + Quoted(plan.files[file]) + " as " + Quoted(NameFieldText(plan.names[file])) + where + ": " + sent +
           " bytes in " + progress_text::Elapsed(seconds) + " (" +
           progress_text::Rate(seconds > 0 ? outcome.sent / seconds : 0) + ").";
  }
  if (IsStop(outcome.status)) {
    const std::string which = plan.files.size() > 1 ? " " + Quoted(plan.files[file]) : "";
    return "Stopped" + which + " after " + sent + " of " + progress_text::WithThousands(outcome.total) +
           " bytes; the closing zero bytes went out.";
  }
  return "";
}

std::string RunSummary(const RunPlan& plan, const RunResult& result) {
  std::vector<size_t> failed, stopped, skipped;
  size_t sent = 0;
  for (size_t i = 0; i < result.outcomes.size(); ++i) {
    const FileOutcome& outcome = result.outcomes[i];
    if (!outcome.attempted) {
      skipped.push_back(i);
    } else if (outcome.status == kExitSent) {
      ++sent;
    } else {
      (IsStop(outcome.status) ? stopped : failed).push_back(i);
    }
  }
  const size_t count = result.outcomes.size();
  if (sent == count) return count == 2 ? "Both files were sent." : "All " + std::to_string(count) + " files were sent.";
  std::string text = std::to_string(sent) + " of " + std::to_string(count) + " files " +
                     (sent == 1 ? "was" : "were") + " sent";
  if (!failed.empty()) text += "; failed: " + QuotedList(plan, failed);
  if (!stopped.empty()) text += "; stopped: " + QuotedList(plan, stopped);
  if (!skipped.empty()) text += "; not sent: " + QuotedList(plan, skipped);
  text += ".";
  if (!skipped.empty() && stopped.empty() && !IsStop(result.status)) {
    text += "\nThe files after a failure are not sent; --keep-going sends them all the same.";
  }
  return text;
}
