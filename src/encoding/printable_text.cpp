#include "printable_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

bool IsBidiControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsZeroWidth(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) ||
         (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0xFEFF;
}

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Printable, and with escape_backslash a backslash as \\.
std::string Escaped(std::string_view text, bool escape_backslash) {
  std::string out;
  out.reserve(text.size());
  char escaped[16];
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    // Utf8CodePoint is only called on a validated sequence; an invalid byte gets c = 0 so that the
    // next test escapes it.
    const char32_t c = length == 0 ? 0 : Utf8CodePoint(text, i, length);
    // A tab becomes \x09 and a lone 0xC3 byte becomes \xc3. The escape covers one byte and the
    // loop moves on by one, so a broken sequence is escaped byte by byte and the bytes after it
    // are read afresh.
    if (length == 0 || c < 0x20 || c == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[i]));
      out += escaped;
      ++i;
      continue;
    }
    if (c == '\\' && escape_backslash) {
      out += "\\\\";
    } else if ((c >= 0x80 && c <= 0x9F) || IsBidiControl(c)) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      // Everything else is copied as its own bytes, so valid UTF-8 stays byte for byte the same.
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

// escaped between double quotes, a double quote in it written as \".
std::string InQuotes(const std::string& escaped) {
  std::string out = "\"";
  for (char c : escaped) {
    // Only the quote is escaped here; backslashes are left as the escaping before gave them.
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The value of the count hexadecimal digits at text[i], or nullopt.
std::optional<unsigned> HexValue(std::string_view text, size_t i, size_t count) {
  // Too few characters left gives nullopt, so a \x4 at the very end is rejected instead of read
  // past the text.
  if (i + count > text.size()) return std::nullopt;
  unsigned value = 0;
  for (size_t k = i; k < i + count; ++k) {
    const char c = text[k];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    // Example: "1b" gives 1 * 16 + 11 = 27.
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

}  // namespace

std::string Printable(std::string_view text) { return Escaped(text, false); }

std::string Quoted(std::string_view text) { return InQuotes(Printable(text)); }

std::string PrintableUsbString(std::string_view text) { return Escaped(text, true); }

std::string QuotedUsbString(std::string_view text) { return InQuotes(PrintableUsbString(text)); }

std::optional<std::string> UsbStringFromPrintable(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end sees '\0', which matches no escape and returns nullopt.
    const char kind = i + 1 < text.size() ? text[i + 1] : '\0';
    if (kind == '\\' || kind == '"') {
      out += kind;
      ++i;
    } else if (const auto byte = kind == 'x' ? HexValue(text, i + 2, 2) : std::nullopt) {
      out += static_cast<char>(*byte);
      i += 3;
    } else if (const auto unit = kind == 'u' ? HexValue(text, i + 2, 4) : std::nullopt;
               unit && (*unit < 0xD800 || *unit > 0xDFFF)) {
      out += Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(*unit)));
      i += 5;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string Guillemets(std::string_view text) { return "«" + Printable(text) + "»"; }

std::string PrintableLines(std::string_view text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    // find gives npos on a last line without a break; min turns it into the text's end, and start
    // then passes the size and ends the loop. "a\nb" and "a\nb\n" both give "a\nb\n", and "" gives
    // "".
    const size_t end = std::min(text.find('\n', start), text.size());
    out += Printable(text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  return out;
}

size_t DisplayWidth(std::string_view text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    // An invalid byte counts one column per byte.
    if (length == 0) {
      ++width;
      ++i;
      continue;
    }
    const char32_t c = Utf8CodePoint(text, i, length);
    width += IsZeroWidth(c) ? 0 : IsWide(c) ? 2 : 1;
    i += length;
  }
  return width;
}

std::string ShortenedInTheMiddle(std::string_view text, size_t columns) {
  // Text that already fits comes back unchanged, with no ellipsis.
  if (DisplayWidth(text) <= columns) return std::string(text);
  std::vector<std::string_view> characters;
  for (size_t i = 0; i < text.size();) {
    // An invalid byte becomes a one-byte piece of its own, so the loop always advances and no cut
    // falls inside a valid sequence.
    const size_t length = std::max<size_t>(1, Utf8SequenceLength(text, i));
    characters.push_back(text.substr(i, length));
    i += length;
  }
  // The ellipsis takes one column; the beginning gets the odd one.
  const size_t room = columns > 0 ? columns - 1 : 0;
  size_t head_width = 0, head = 0;
  // Example: ten one-column letters into 5 columns give room 4. The head takes up to 2 columns
  // ("ab") and the tail the other 2 ("ij"), giving "ab…ij"; 4 columns give "ab…j". A wide
  // character that would cross the limit stops the head, which leaves a column unused.
  while (head < characters.size() && head_width + DisplayWidth(characters[head]) <= (room + 1) / 2) {
    head_width += DisplayWidth(characters[head++]);
  }
  size_t tail_width = 0, tail = characters.size();
  // tail > head keeps the two ends from sharing a character. room - head_width cannot underflow,
  // because head_width is at most (room + 1) / 2, which exceeds room only when room is 0, and then
  // both are 0.
  while (tail > head && tail_width + DisplayWidth(characters[tail - 1]) <= room - head_width) {
    tail_width += DisplayWidth(characters[--tail]);
  }
  std::string shortened;
  for (size_t i = 0; i < head; ++i) shortened += characters[i];
  shortened += "…";
  for (size_t i = tail; i < characters.size(); ++i) shortened += characters[i];
  return shortened;
}
