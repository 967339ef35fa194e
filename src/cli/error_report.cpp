#include "error_report.h"

#include <algorithm>
#include <cstdio>

#include "D2XXUnit.h"
#include "error_hints.h"
#include "terminal_text.h"

namespace {

void PrintLines(const std::string& text, const char* prefix = "") {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::fprintf(stderr, "zagruzchik-send: %s%s\n", prefix, Printable(text.substr(start, end - start)).c_str());
    start = end + 1;
  }
}

// Lines of at most width characters, broken at spaces.
std::string Wrapped(const std::string& text, size_t width) {
  std::string lines, line;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return lines + line;
}

constexpr size_t kHintWidth = 61;

}  // namespace

void PrintError(const std::string& text, FT_STATUS status) {
  PrintLines(text);
  const std::string hint = DeviceErrorHint(status, HintAudience::CommandLine);
  if (!hint.empty()) PrintLines(Wrapped(hint, kHintWidth));
  std::fflush(stderr);
}

void PrintWarning(const std::string& text) {
  PrintLines(text, "warning: ");
  std::fflush(stderr);
}

ErrorBoxPrinter::ErrorBoxPrinter(ProgressLine& progress) {
  D2XXUnit::SetMessageBox([&progress](const std::string& text, FT_STATUS status) {
    progress.Clear();
    PrintError(text, status);
  });
}

ErrorBoxPrinter::~ErrorBoxPrinter() { D2XXUnit::SetMessageBox(nullptr); }
