/*
 * Passes a transfer's start, progress and warnings to the run's report under this file's index. It
 * keeps the byte counts, the end and the data's duration for the outcome.
 */
#include "run_observer.h"

#include "fault_texts.h"

RunObserver::RunObserver(RunReport& report, size_t file) : report_(report), file_(file) {}

void RunObserver::Started(uint32_t length) {
  sent_ = 0;
  length_ = length;
  started_ = true;
  start_ = std::chrono::steady_clock::now();
  report_.FileStarted(file_, length);
}

void RunObserver::Progress(uint32_t sent) {
  sent_ = sent;
  report_.Progress(file_, sent);
}

void RunObserver::Warning(const TransferWarning& warning) { report_.Warning(file_, WarningText(warning)); }

void RunObserver::Ended(const TransferEnd& end) {
  end_ = end;
  // When the stream never started, the duration stays 0.
  if (started_) seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

FileOutcome RunObserver::Outcome() const {
  FileOutcome outcome;
  outcome.attempted = true;
  outcome.sent = sent_;
  outcome.total = length_;
  outcome.seconds = seconds_;
  return outcome;
}
