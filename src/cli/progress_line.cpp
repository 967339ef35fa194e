/*
 * Draws a one-line progress bar on standard error. Line builds the bar and the figures, fitted to
 * the terminal width. ProgressLine redraws the line in place and remembers the width it drew, so
 * that Clear can erase it.
 */
#include "progress_line.h"

#include <algorithm>
#include <cstdio>

#include "console.h"

namespace progress_text {

std::string Line(uint64_t sent, uint64_t total, double seconds, int columns) {
  // A zero total counts as complete, and sent is capped at total, so the bar never overfills.
  const double fraction = total == 0 ? 1.0 : std::min(1.0, static_cast<double>(sent) / static_cast<double>(total));
  const std::string figures = Figures(sent, total, seconds);
  // The bar keeps its width while the figures grow: room for the widest they can get.
  const size_t widest = 4 + 2 + Amounts(total, total).size() + std::string("  999.9 KiB/s  99:59 left").size();
  // The columns left after the widest figures, 3 for "[", "]" and the space, and 1 so that the
  // terminal never wraps; at most 30.
  const int width = std::min(30, columns - 1 - 3 - static_cast<int>(widest));
  // With fewer than 5 columns for the bar, only the figures are shown, cut to the width.
  if (width < 5) return figures.substr(0, static_cast<size_t>(std::max(0, columns - 1)));
  // For example, half sent on a 30-wide bar gives 15 '#' and 15 '.'.
  const int filled = static_cast<int>(fraction * width);
  std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(width - filled), '.') + "] " + figures;
  // A slow line's long time left must not make the terminal wrap either.
  line.resize(std::min(line.size(), static_cast<size_t>(columns - 1)));
  return line;
}

}  // namespace progress_text

ProgressLine::ProgressLine(bool enabled) : enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

void ProgressLine::Start(uint64_t total, std::string label) {
  total_ = total;
  label_ = std::move(label);
  start_ = std::chrono::steady_clock::now();
  Update(0);
}

void ProgressLine::Update(uint64_t sent) {
  if (!enabled_) return;
  // The label takes its own width out of the columns that Line may fill.
  const int columns = TerminalColumns() - static_cast<int>(label_.size());
  Draw(label_ + progress_text::Line(sent, total_, Seconds(), columns));
}

void ProgressLine::Clear() {
  if (drawn_width_ == 0) return;
  WriteStandardError(EraseLine(drawn_width_));
  drawn_width_ = 0;
}

double ProgressLine::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressLine::Draw(const std::string& line) {
  WriteStandardError(RedrawLine(line, drawn_width_));
  // At least 1, so that Clear erases the line even when an empty line was drawn.
  drawn_width_ = std::max<size_t>(line.size(), 1);
}
