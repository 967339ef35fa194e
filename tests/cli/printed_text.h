// What the tests hold printed text to: nothing in it may move the cursor, start a line of
// its own or reorder what the user reads, and every line of standard error is the
// program's own.
#pragma once

#include <cstdio>
#include <string>

#include "printable_text.h"

// The first character in text that a terminal would act on (a control character other
// than the line break, a C1 or bidirectional control, a byte that is no UTF-8), described;
// "" when there is none.
inline std::string UnsafeIn(const std::string& text) {
  char what[64];
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = Utf8SequenceLength(text, i);
    char32_t c = lead;
    if (length == 0) {
      std::snprintf(what, sizeof what, "byte 0x%02x at %zu", lead, i);
      return what;
    }
    for (size_t k = 1; k < length; ++k) c = (k == 1 ? c & (0xFF >> (length + 1)) : c) << 6 | (text[i + k] & 0x3F);
    const bool control = (c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F);
    const bool bidi = c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
                      (c >= 0x2066 && c <= 0x2069);
    if (control || bidi) {
      std::snprintf(what, sizeof what, "U+%04X at %zu", static_cast<unsigned>(c), i);
      return what;
    }
    i += length;
  }
  return "";
}

// The first line of standard error's text that is not the program's (does not start with
// "zagruzchik-send: "), or "" when every line is.
inline std::string ForeignLineIn(const std::string& err) {
  for (size_t start = 0; start < err.size();) {
    const size_t end = err.find('\n', start);
    const std::string line = err.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.rfind("zagruzchik-send: ", 0) != 0) return line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}
