// The transfer window of the command line: the name comes from the arguments, progress goes
// to the progress line, warnings to standard error. Stop is a signal (StopSignals).
#pragma once

#include <string>

#include "progress_line.h"
#include "transfer.h"

class CliWindow : public TransferWindow {
 public:
  CliWindow(std::u16string name, ProgressLine& progress);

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

 private:
  std::u16string name_;
  ProgressLine& progress_;
  uint32_t position_ = 0;
};
