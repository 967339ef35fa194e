// What a transfer tells in a run of zagruzchik-send: the stream's start, its progress and
// warnings go to the run's report as they come; the end is kept for the file's outcome.
// Stop is a signal (StopSignals).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "send_run.h"
#include "transfer.h"

class RunObserver : public TransferObserver {
 public:
  // file: the index of the file being sent in the run.
  RunObserver(RunReport& report, size_t file);

  void Started(uint32_t length) override;
  void Progress(uint32_t sent) override;
  void Warning(const TransferWarning& warning) override;
  void Ended(const TransferEnd& end) override;

  const TransferEnd& end() const { return end_; }
  // The data bytes sent, the file's length and the seconds from the data's start to the
  // end (0 when the data never started), for the file's outcome.
  FileOutcome Outcome() const;

 private:
  RunReport& report_;
  size_t file_;
  TransferEnd end_;
  uint32_t sent_ = 0;
  uint32_t length_ = 0;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_;
  double seconds_ = 0;
};
