/*
 * Printable escapes control bytes one at a time and copies everything else unchanged, and
 * PrintableLines applies it to each "\n"-separated piece so that the breaks survive.
 */
#include "terminal_text.h"

#include <algorithm>
#include <cstdio>

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char escaped[8];
    if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(text[++i]));
      out += escaped;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string PrintableLines(std::string_view text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    // find gives npos past the last break and min clamps it, so a final unterminated line still
    // gets a "\n", and empty text gives empty output.
    const size_t end = std::min(text.find('\n', start), text.size());
    out += Printable(text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  return out;
}
