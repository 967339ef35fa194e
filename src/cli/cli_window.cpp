#include "cli_window.h"

CliWindow::CliWindow(std::u16string name, RunReport& report, size_t file)
    : name_(std::move(name)), report_(report), file_(file) {}

void CliWindow::StartProgress(uint32_t maximum) {
  position_ = 0;
  total_ = maximum;
  started_ = true;
  start_ = std::chrono::steady_clock::now();
  report_.FileStarted(file_, maximum);
}

void CliWindow::SetProgressPosition(uint32_t position) {
  // The transfer puts the bar back to 0 when it ends; the line keeps what was sent.
  if (position == 0) return;
  position_ = position;
  report_.Progress(file_, position);
}

void CliWindow::ShowWarning(const std::string& text) { report_.Warning(file_, text); }

double CliWindow::Seconds() const {
  return started_ ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() : 0.0;
}
