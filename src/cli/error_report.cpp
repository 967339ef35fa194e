/*
 * Writes messages to standard error with the program's name before each line, and wraps the
 * driver-status hint to a fixed width before printing it under the error.
 */
#include "error_report.h"

#include <algorithm>

#include "console.h"
#include "error_hints.h"
#include "printable_text.h"
#include "sender_platform.h"

namespace {

// Lines of at most width characters, broken at spaces.
std::string Wrapped(const std::string& text, size_t width) {
  std::string lines, line;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string word = text.substr(start, end - start);
    // A word longer than width is never split; it stands on a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return lines + line;
}

// With the 17-character "zagruzchik-send: " prefix, a hint line is at most 78 columns before any
// context.
constexpr size_t kHintWidth = 61;

}  // namespace

void PrintLines(const std::string& text, const std::string& context) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    // Context and line pass through Printable together; an empty line between two others still
    // gets the prefix, while a trailing newline adds no line.
    out += "zagruzchik-send: " + Printable(context + text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  WriteStandardError(out);
}

std::string HintFor(FT_STATUS status, bool by_serial) {
  return DeviceErrorHint(status, kSenderPlatform.hint_audience, by_serial);
}

void PrintError(const std::string& text, FT_STATUS status, bool by_serial, const std::string& context) {
  PrintLines(text, context);
  const std::string hint = HintFor(status, by_serial);
  if (!hint.empty()) PrintLines(Wrapped(hint, kHintWidth), context);
}

void PrintWarning(const std::string& text, const std::string& context) { PrintLines(text, context + "warning: "); }
