/*
 * Converts between UTF-16 and Windows-1251 bytes using the one kUpper table. FromWindows1251
 * indexes the table for 0x80 to 0xBF, and ByteOf searches it linearly for the way back. Both
 * compute ASCII and the Cyrillic block 0xC0 to 0xFF by offset.
 */
#include "windows_1251.h"

#include <algorithm>
#include <iterator>

#include "unicode_text.h"

namespace {

constexpr char16_t kNone = 0xFFFD;
// The characters of 0x80..0xBF (0x98 stands for none); 0x00..0x7F are ASCII and 0xC0..0xFF
// U+0410..U+044F in order.
constexpr char16_t kUpper[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, kNone,  0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char ByteOf(char16_t c) {
  if (c < 0x80) return static_cast<char>(c);
  // U+0410 maps to 0xC0 and U+044F to 0xFF.
  if (c >= 0x0410 && c <= 0x044F) return static_cast<char>(0xC0 + (c - 0x0410));
  const auto* found = std::find(std::begin(kUpper), std::end(kUpper), c);
  // kNone fills the slot of 0x98, so U+FFFD is tested apart; otherwise it would become 0x98. A
  // lone surrogate is found nowhere and also gives '?'.
  if (c == kNone || found == std::end(kUpper)) return '?';
  return static_cast<char>(0x80 + (found - std::begin(kUpper)));
}

}  // namespace

std::string ToWindows1251(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf16CharacterLength(text, i);
    bytes += length == 2 ? '?' : ByteOf(text[i]);
    i += length;
  }
  return bytes;
}

std::string FromWindows1251(uint8_t byte) {
  char16_t c = byte;
  // C0 controls and DEL are shown as U+FFFD instead of as themselves.
  if (byte < 0x20 || byte == 0x7F) {
    c = kNone;
  } else if (byte >= 0xC0) {
    c = static_cast<char16_t>(0x0410 + (byte - 0xC0));
  } else if (byte >= 0x80) {
    c = kUpper[byte - 0x80];
  }
  return Utf16ToUtf8(std::u16string_view(&c, 1));
}
