#include "error_report.h"

#include <algorithm>
#include <cstdio>

#include "D2XXUnit.h"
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

}  // namespace

std::string HintFor(FT_STATUS status) {
  if (status == FT_DEVICE_NOT_FOUND) {
    return "Is the device plugged in and switched on? If its converter\n"
           "has another USB description, 'zagruzchik-send --list' shows\n"
           "it; give that one with --description.";
  }
  if (status == FT_DEVICE_NOT_OPENED) {
    return "The device is there but could not be opened: this user may\n"
           "lack the permission (install the udev rule, see the README,\n"
           "then plug the device in again), or another program holds it.\n"
           "'zagruzchik-send --list' shows which.";
  }
  return "";
}

void PrintError(const std::string& text, FT_STATUS status) {
  PrintLines(text);
  const std::string hint = HintFor(status);
  if (!hint.empty()) PrintLines(hint);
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
