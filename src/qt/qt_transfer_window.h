// The transfer's view of the main window: the name field, the three buttons, the
// progress bar and the event loop.
#pragma once

#include "transfer.h"

class TForm1;

class QtTransferWindow : public TransferWindow {
 public:
  explicit QtTransferWindow(TForm1& form) : form_(form) {}

  std::u16string NameText() override;
  void SetButtonsState(ButtonsState state) override;
  void StartProgress(uint32_t maximum) override;
  void SetProgressPosition(uint32_t position) override;
  void ProcessPendingEvents() override;
  void ShowWarning(const std::string& text) override;

 private:
  TForm1& form_;
};

// Handles every pending event (posted events, input, paints) and returns when none is left.
void ProcessAllPendingEvents();
