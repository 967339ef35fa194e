/*
 * Carries out the sending, for one converter or several. RefuseUnusableFiles marks the files that
 * cannot be sent before USB is touched. SendFiles builds one UploadRun with a ConverterReport per
 * converter, each of which turns the run's events into report calls, record entries and a
 * RunResult. Targets are the device, or a FileTarget with --output, and are wrapped for hashing
 * when there is a JSON record. After the run has been waited for, results are adjusted for a stop
 * between files and returned in converter order; OutcomeLine and RunSummary turn outcomes into
 * text.
 */
#include "send_run.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "chosen_file.h"
#include "exit_status.h"
#include "fault_texts.h"
#include "file_error_texts.h"
#include "file_layer.h"
#include "file_target.h"
#include "json_record.h"
#include "name_preview.h"
#include "printable_text.h"
#include "progress_line.h"
#include "run_observer.h"
#include "stop_signals.h"
#include "transfer.h"
#include "upload_run.h"

namespace {

// The files' full paths, as the run sends them.
UploadPlan UploadPlanOf(const RunPlan& plan) {
  // The run gets full paths, while reports keep the paths as they were given.
  UploadPlan upload;
  for (const std::string& given : plan.files) upload.files.push_back(FullPath(PathFromUtf8(given)));
  upload.names = plan.names;
  upload.refused = plan.refused;
  upload.keep_going = plan.keep_going;
  return upload;
}

// One converter's part of the run as zagruzchik-send tells it: each file's events go to
// the report as they come; when the file has ended, its errors and what became of it.
class ConverterReport : public ConverterObserver {
 public:
  // There is one outcome per file from the start; a file that never reaches Finish keeps the
  // default outcome.
  ConverterReport(const RunPlan& plan, RunReport& report, JsonRecord* record, size_t converter)
      : plan_(plan), report_(report) {
    result_.outcomes.resize(plan.files.size());
    if (record) record_.emplace(*record, converter);
  }

  // Each file gets a fresh RunObserver, so Started, Progress, Warning and Ended depend on
  // FileStarting having come first for that file.
  void FileStarting(size_t file) override {
    file_ = file;
    observer_.emplace(report_, file);
    if (record_) record_->FileStarting();
  }
  void FileRefused(size_t file) override {
    if (record_) record_->FileRefused();
    Finish(file, FileOutcome{true, kExitFileOrArguments, 0, 0, 0});
  }
  // A thrown exception becomes a one-line error with no driver status (FT_OK), and the file counts
  // with the files-or-arguments status.
  void FileThrew(size_t file, const std::exception& error) override {
    file_ = file;
    Error(Printable(ErrorText(error)), FT_OK);
    Finish(file, FileOutcome{true, kExitFileOrArguments, 0, 0, 0});
  }
  void ConverterEnded() override {}
  void Started(uint32_t length) override {
    observer_->Started(length);
    if (record_) record_->Started(length);
  }
  void Progress(uint32_t sent) override { observer_->Progress(sent); }
  void Warning(const TransferWarning& warning) override { observer_->Warning(warning); }
  // The observer ends first, then the errors are reported, then the outcome is taken and its
  // status replaced by ExitStatusFor the transfer's result.
  void Ended(const TransferEnd& end) override {
    observer_->Ended(end);
    ReportEnd(end);
    FileOutcome outcome = observer_->Outcome();
    outcome.status = ExitStatusFor(end.result, StopSignals::HungUp());
    Finish(file_, outcome, &end);
  }

  const RunResult& result() const { return result_; }
  // The converter's part of the JSON record, when the run has one.
  std::optional<ConverterRecord>& record() { return record_; }

 private:
  void ReportEnd(const TransferEnd& end) {
    // The driver's diagnostics came before the errors they explain, as the calls did.
    if (plan_.verbose) {
      for (const DeviceError& error : end.device_errors) {
        for (const std::string& line : error.diagnostics) report_.Diagnostic(line);
      }
      for (const std::string& line : end.diagnostics) report_.Diagnostic(line);
    }
    for (const DeviceError& error : end.device_errors) Error(error.Text(), error.status);
    if (end.fault) Error(FaultText(*end.fault), end.fault->status);
    if (!end.file_error) return;
    const bool output = end.file_error->in_output;
    // The file named is the output path (or the standard output name for "-") when the output
    // failed; otherwise it is the input file.
    const std::string which = output ? (*plan_.output == "-" ? StandardOutputName() : *plan_.output) : plan_.files[file_];
    // With several files the report names the input.
    Error(FileErrorReportText(end.file_error->error,
                              end.file_error->incomplete ? IncompleteFileText(*end.file_error->incomplete) : "",
                              which, output, output || plan_.files.size() == 1),
          FT_OK);
  }
  void Error(const std::string& text, FT_STATUS status) {
    report_.Error(file_, text, status);
    if (record_) record_->Said(text);
  }
  // The converter's status is the highest of its files' statuses.
  void Finish(size_t file, const FileOutcome& outcome, const TransferEnd* end = nullptr) {
    if (record_) record_->FileEnded(file, end, outcome);
    result_.outcomes[file] = outcome;
    report_.FileEnded(file, outcome);
    result_.status = std::max(result_.status, outcome.status);
  }

  const RunPlan& plan_;
  RunReport& report_;
  size_t file_ = 0;
  std::optional<RunObserver> observer_;
  std::optional<ConverterRecord> record_;
  RunResult result_;
};

// A stop that came between two files: the files after it are not sent.
void CountStopBetweenFiles(const RunPlan& plan, RunResult& result) {
  // The leading attempted outcomes are counted; if every file was attempted, the stop skipped
  // nothing. For example, with 3 files where the first was sent and the second was not attempted,
  // last is 0 and the stop status is raised. A failure without --keep-going already explains the
  // skip, so the stop is not counted.
  if (!StopSignals::Received()) return;
  size_t attempted = 0;
  while (attempted < result.outcomes.size() && result.outcomes[attempted].attempted) ++attempted;
  if (attempted == result.outcomes.size()) return;
  const int last = attempted == 0 ? kExitSent : result.outcomes[attempted - 1].status;
  if (last == kExitSent || (plan.keep_going && !IsStop(last))) {
    result.status = std::max<int>(result.status, StopSignals::HungUp() ? kExitHungUp : kExitStopped);
  }
}

std::string QuotedList(const RunPlan& plan, const std::vector<size_t>& files) {
  std::string list;
  for (size_t file : files) list += (list.empty() ? "" : ", ") + Quoted(plan.files[file]);
  return list;
}

}  // namespace

// resize only adds false marks, so marks set earlier are kept. FileRefusal's fault, or an IoError
// while checking, gives the refusal text; files without one are left as they are.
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

std::vector<RunResult> SendFiles(const RunPlan& plan, const std::vector<ChosenDevice>& devices,
                                 const std::vector<RunReport*>& reports, std::atomic<bool>& transfer_active,
                                 JsonRecord* record) {
  // The converters outlive the block, so their results can be read after the UploadRun is
  // destroyed.
  std::vector<std::unique_ptr<ConverterReport>> converters;
  {
    UploadRun run(UploadPlanOf(plan), transfer_active);
    for (size_t i = 0; i < reports.size(); ++i) {
      converters.push_back(std::make_unique<ConverterReport>(plan, *reports[i], record, i));
      TargetMaker targets = DeviceTargets(devices[i].serial, devices[i].description);
      if (plan.output) {
        // With --output each file's stream goes to the one output path instead of the device.
        targets = [&plan](size_t file) -> std::unique_ptr<UploadTarget> {
          return std::make_unique<FileTarget>(PathFromUtf8(*plan.output), FullPath(PathFromUtf8(plan.files[file])));
        };
      }
      if (record) {
        // With a record, each target is wrapped so that the converter's record hashes what is sent
        // to it.
        targets = [targets, &converter = *converters.back()](size_t file) {
          return converter.record()->Hashing(targets(file));
        };
      }
      run.Add(targets, *converters.back());
    }
    // Wait returns when every converter has ended.
    run.Start();
    run.Wait();
  }
  std::vector<RunResult> results;
  for (const auto& converter : converters) {
    results.push_back(converter->result());
    CountStopBetweenFiles(plan, results.back());
    // The record marks the files that were never sent.
    if (converter->record()) converter->record()->Skipped(results.back());
  }
  return results;
}

std::string OutcomeLine(const RunPlan& plan, size_t file, const FileOutcome& outcome) {
  const std::string sent = progress_text::WithThousands(outcome.sent);
  // Seconds of 0 give a rate of 0 rather than a division by zero.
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
  // A failure gives no line, since its errors have already been reported.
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
  // The hint about --keep-going is given only when files were skipped and neither a file nor the
  // run was stopped.
  if (!skipped.empty() && stopped.empty() && !IsStop(result.status)) {
    text += "\nThe files after a failure are not sent; --keep-going sends them all the same.";
  }
  return text;
}
