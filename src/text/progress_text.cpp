/*
 * Formats an upload's figures, with words and number punctuation taken from Tr. Fixed1 writes one
 * decimal with std::to_chars and rejoins the two halves with the language's decimal sign. The unit
 * functions pick B, KiB or MiB by size, and Figures combines percent, amounts, rate and time left.
 */
#include "progress_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "translation.h"

namespace progress_text {

namespace {

constexpr double kKiB = 1024.0;
constexpr double kMiB = 1024.0 * 1024.0;

// One decimal, with the language's decimal sign; independent of the C library's locale.
std::string Fixed1(double value) {
  char digits[32];
  // to_chars ignores the C locale and writes "." in fixed format, so the split below finds it:
  // 92.14 gives "92.1", then Fill("%1.%2") gets "92" and "1".
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  if (error != std::errc()) return "?";
  const std::string text(digits, end);
  const size_t point = text.find('.');
  return Fill(Tr("Number", "%1.%2", "a number with one decimal"), {text.substr(0, point), text.substr(point + 1)});
}

}  // namespace

std::string WithThousands(uint64_t value) {
  const std::string separator = Tr("Number", ",", "thousands separator");
  const std::string digits = std::to_string(value);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each digit that has a multiple of three digits after it: 4012345
    // gets one before index 1 and one before index 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  return text;
}

std::string Duration(double seconds) {
  // Rounds to the nearest second and treats a negative time as zero.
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
  if (bytes_per_second >= kMiB) return Fill(Tr("Progress", "%1 MiB/s"), {Fixed1(bytes_per_second / kMiB)});
  if (bytes_per_second >= kKiB) return Fill(Tr("Progress", "%1 KiB/s"), {Fixed1(bytes_per_second / kKiB)});
  return Fill(Tr("Progress", "%1 B/s"), {std::to_string(static_cast<uint64_t>(bytes_per_second))});
}

std::string Amounts(uint64_t sent, uint64_t total) {
  // The total's unit serves both numbers: 512 sent of 2048 reads "0.5 of 2.0 KiB".
  if (total >= kMiB) return Fill(Tr("Progress", "%1 of %2 MiB"), {Fixed1(sent / kMiB), Fixed1(total / kMiB)});
  if (total >= kKiB) return Fill(Tr("Progress", "%1 of %2 KiB"), {Fixed1(sent / kKiB), Fixed1(total / kKiB)});
  return Fill(Tr("Progress", "%1 of %2 B"), {std::to_string(sent), std::to_string(total)});
}

std::string Size(uint64_t bytes) {
  if (bytes >= kMiB) return Fill(Tr("Progress", "%1 MiB"), {Fixed1(bytes / kMiB)});
  if (bytes >= kKiB) return Fill(Tr("Progress", "%1 KiB"), {Fixed1(bytes / kKiB)});
  return Fill(Tr("Progress", "%1 B"), {std::to_string(bytes)});
}

std::string Figures(uint64_t sent, uint64_t total, double seconds) {
  const double fraction = total == 0 ? 1.0 : std::min(1.0, static_cast<double>(sent) / static_cast<double>(total));
  // A rate from less than a tenth of a second says nothing yet.
  const bool timed = seconds >= 0.1 && sent > 0;
  char percent[8];
  // The percent is truncated, so 99.9% shows 99 until the end; width 3 keeps the line's columns in
  // place.
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100));
  std::string figures = percent + ("  " + Amounts(sent, total));
  if (timed) {
    const double rate = sent / seconds;
    figures += "  " + Rate(rate) + "  ";
    figures += Fill(Tr("Progress", "%1 left"),
                    {sent >= total ? Duration(0) : Duration(static_cast<double>(total - sent) / rate)});
  }
  return figures;
}

std::string Elapsed(double seconds) {
  if (seconds >= 60) return Duration(seconds);
  return Fill(Tr("Progress", "%1 s", "seconds"), {Fixed1(seconds)});
}

}  // namespace progress_text
