/*
 * Converts between UTF-8 and UTF-16 through code points. Utf8SequenceLength validates a sequence
 * and Utf8CodePoint decodes it only after that check, while Utf16CharacterLength and
 * Utf16CodePoint do the same for UTF-16 units. Both conversions replace what cannot be read with
 * U+FFFD, one for each invalid UTF-8 byte or lone surrogate, and AppendUtf8 writes each code point
 * in its shortest form.
 */
#include "unicode_text.h"

namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // 0x80 to 0xBF (continuation bytes), 0xC0 and 0xC1 (only overlong two-byte forms) and 0xF5 to
  // 0xFF (beyond U+10FFFF) start no sequence.
  const size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  // A sequence cut off by the end of the text is invalid, so no byte past text.size() is read.
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  // Limits on the second byte: E0 below A0 would be overlong, ED above 9F would encode a
  // surrogate, F0 below 90 would be overlong, and F4 above 8F would go past U+10FFFF.
  if (lead == 0xE0 && byte(i + 1) < 0xA0) return 0;
  if (lead == 0xED && byte(i + 1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(i + 1) < 0x90) return 0;
  if (lead == 0xF4 && byte(i + 1) > 0x8F) return 0;
  return length;
}

char32_t Utf8CodePoint(std::string_view text, size_t i, size_t length) {
  const auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
  switch (length) {
    case 1: return byte(0);
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    // Any length other than 1 to 3 is read as four bytes, so length must come from a nonzero
    // Utf8SequenceLength.
    default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
  }
}

size_t Utf16CharacterLength(std::u16string_view text, size_t i) {
  // A high surrogate followed by a low one is a pair; a lone high or low unit counts as one
  // character. i must lie inside the text.
  const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
  return pair ? 2 : 1;
}

char32_t Utf16CodePoint(std::u16string_view text, size_t i, size_t length) {
  const char32_t c = text[i];
  // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
  return length == 2 ? 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00) : c;
}

char32_t LowerCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À..Þ but ×
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;            // А..Я
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;            // Ѐ..Џ, Ё among them
  return c;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Each UTF-16 unit takes at least one UTF-8 byte, so the UTF-8 size bounds the result.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    const char32_t c = Utf8CodePoint(text, i, length);
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // This is the reverse of Utf16CodePoint: U+1F600 minus 0x10000 is 0xF600, which gives D83D
      // and DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    i += length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf16CharacterLength(text, i);
    char32_t c = Utf16CodePoint(text, i, length);
    // A lone surrogate would be written as an ED A0..BF sequence that Utf8SequenceLength rejects,
    // so it becomes U+FFFD.
    if (length == 1 && IsSurrogate(c)) c = 0xFFFD;
    AppendUtf8(c, out);
    i += length;
  }
  return out;
}
