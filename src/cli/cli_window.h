// The transfer window of the command line: the name comes from the arguments, progress goes
// to the progress line, and a stop signal acts as the Stop button.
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
  // Ends the data loop at its next check once SIGINT or SIGTERM has arrived.
  void ProcessPendingEvents() override;

  // The position the last block reached: the data bytes sent.
  uint32_t position() const { return position_; }

 private:
  std::u16string name_;
  ProgressLine& progress_;
  uint32_t position_ = 0;
};
