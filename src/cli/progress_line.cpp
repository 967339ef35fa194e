#include "progress_line.h"

#include <algorithm>
#include <cstdio>

#include "console.h"

namespace progress_text {

namespace {

constexpr double kKiB = 1024.0;
constexpr double kMiB = 1024.0 * 1024.0;

std::string Fixed1(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// "1.8 of 4.0 MiB", in the unit that suits the total.
std::string Amounts(uint64_t sent, uint64_t total) {
  if (total >= kMiB) return Fixed1(sent / kMiB) + " of " + Fixed1(total / kMiB) + " MiB";
  if (total >= kKiB) return Fixed1(sent / kKiB) + " of " + Fixed1(total / kKiB) + " KiB";
  return std::to_string(sent) + " of " + std::to_string(total) + " B";
}

}  // namespace

std::string WithThousands(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string Duration(double seconds) {
  const auto whole = static_cast<uint64_t>(std::max(0.0, seconds) + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(whole / 3600),
                  static_cast<unsigned long long>(whole / 60 % 60), static_cast<unsigned long long>(whole % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(whole / 60),
                  static_cast<unsigned long long>(whole % 60));
  }
  return text;
}

std::string Rate(double bytes_per_second) {
  if (bytes_per_second >= kMiB) return Fixed1(bytes_per_second / kMiB) + " MiB/s";
  if (bytes_per_second >= kKiB) return Fixed1(bytes_per_second / kKiB) + " KiB/s";
  return std::to_string(static_cast<uint64_t>(bytes_per_second)) + " B/s";
}

std::string Line(uint64_t sent, uint64_t total, double seconds, int columns) {
  const double fraction = total == 0 ? 1.0 : std::min(1.0, static_cast<double>(sent) / static_cast<double>(total));
  // A rate from less than a tenth of a second says nothing yet.
  const bool timed = seconds >= 0.1 && sent > 0;
  const double rate = timed ? sent / seconds : 0.0;
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100));
  std::string figures = percent + ("  " + Amounts(sent, total));
  if (timed) {
    figures += "  " + Rate(rate) + "  ";
    figures += sent >= total ? "0:00" : Duration(static_cast<double>(total - sent) / rate);
    figures += " left";
  }
  // The bar keeps its width while the figures grow: room for the widest they can get.
  const size_t widest = 4 + 2 + Amounts(total, total).size() + std::string("  999.9 KiB/s  99:59 left").size();
  const int width = std::min(30, columns - 1 - 3 - static_cast<int>(widest));
  if (width < 5) return figures.substr(0, static_cast<size_t>(std::max(0, columns - 1)));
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
  drawn_width_ = std::max<size_t>(line.size(), 1);
}
