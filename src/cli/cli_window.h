// The transfer window of the command line: the name comes from the arguments, progress and
// warnings go to the run's report. Stop is a signal (StopSignals).
#pragma once

#include <chrono>
#include <string>

#include "send_run.h"
#include "transfer.h"

class CliWindow : public TransferWindow {
 public:
  // file: the index of the file being sent in the run.
  CliWindow(std::u16string name, RunReport& report, size_t file);

  std::u16string NameText() override { return name_; }
  // There are no buttons to enable or disable.
  void SetButtonsState(ButtonsState) override {}
  void StartProgress(uint32_t maximum) override;
  void SetProgressPosition(uint32_t position) override;
  // Nothing waits: the stop signals clear TransferActive themselves.
  void ProcessPendingEvents() override {}
  void ShowWarning(const std::string& text) override;

  // The position the last block reached: the data bytes sent.
  uint32_t position() const { return position_; }
  // The file's length, once the data has started.
  uint32_t total() const { return total_; }
  // Seconds since the data started; 0 when it never did.
  double Seconds() const;

 private:
  std::u16string name_;
  RunReport& report_;
  size_t file_;
  uint32_t position_ = 0;
  uint32_t total_ = 0;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_;
};
