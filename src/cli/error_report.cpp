#include "error_report.h"

#include <algorithm>

#include "console.h"
#include "terminal_text.h"

void PrintLines(const std::string& text, const std::string& context) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    out += "zagruzchik-send: " + Printable(context + text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  WriteStandardError(out);
}

std::string HintFor(FT_STATUS status, bool by_serial) {
#ifdef _WIN32
  if (status == FT_DEVICE_NOT_FOUND) {
    return by_serial ? "Is the converter with that serial number plugged in and switched on?"
                     : "Is the device plugged in and switched on? If its converter\n"
                       "has another USB description, give that one with --description.";
  }
  if (status == FT_DEVICE_NOT_OPENED) {
    return "The device is there but could not be opened: another program\n"
           "may hold it. End that program, then send again.";
  }
#else
  if (status == FT_DEVICE_NOT_FOUND) {
    return by_serial ? "Is the converter with that serial number plugged in and switched\n"
                       "on? 'zagruzchik-send --list' shows the serial numbers of those\n"
                       "attached."
                     : "Is the device plugged in and switched on? If its converter\n"
                       "has another USB description, 'zagruzchik-send --list' shows\n"
                       "it; give that one with --description.";
  }
  if (status == FT_DEVICE_NOT_OPENED) {
    return "The device is there but could not be opened: this user may\n"
           "lack the permission (install the udev rule, see the README,\n"
           "then plug the device in again), or another program holds it.\n"
           "'zagruzchik-send --list' shows which.";
  }
#endif
  return "";
}

void PrintError(const std::string& text, FT_STATUS status, bool by_serial, const std::string& context) {
  PrintLines(text, context);
  const std::string hint = HintFor(status, by_serial);
  if (!hint.empty()) PrintLines(hint, context);
}

void PrintWarning(const std::string& text, const std::string& context) { PrintLines(text, context + "warning: "); }
