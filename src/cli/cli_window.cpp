#include "cli_window.h"

#include "error_report.h"

CliWindow::CliWindow(std::u16string name, ProgressLine& progress) : name_(std::move(name)), progress_(progress) {}

void CliWindow::StartProgress(uint32_t maximum) {
  position_ = 0;
  progress_.Start(maximum);
}

void CliWindow::SetProgressPosition(uint32_t position) {
  // The transfer puts the bar back to 0 when it ends; the line keeps what was sent.
  if (position == 0) return;
  position_ = position;
  progress_.Update(position);
}

void CliWindow::ShowWarning(const std::string& text) {
  progress_.Clear();
  PrintWarning(text);
}
