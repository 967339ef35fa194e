// The progress line on a terminal's standard error: a bar, bytes sent of total, rate and
// time left, redrawn in place once per block.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "progress_text.h"

namespace progress_text {

// The line for sent of total bytes after seconds: a bar and the figures the window's
// status area shows too, at most columns - 1 characters wide so that the terminal never
// wraps it.
std::string Line(uint64_t sent, uint64_t total, double seconds, int columns);

}  // namespace progress_text

class ProgressLine {
 public:
  // A disabled line draws nothing (standard error is not a terminal, or --quiet).
  explicit ProgressLine(bool enabled);

  // label: what comes before the bar, such as "2/3 " for the second of three files.
  void Start(uint64_t total, std::string label = "");
  void Update(uint64_t sent);
  // Erases the line when one is drawn, so that a message can take its place.
  void Clear();
  // Seconds since Start.
  double Seconds() const;
  bool enabled() const { return enabled_; }

 private:
  void Draw(const std::string& line);

  bool enabled_;
  size_t drawn_width_ = 0;  // of the line on the terminal; 0: none
  uint64_t total_ = 0;
  std::string label_;
  std::chrono::steady_clock::time_point start_;
};
