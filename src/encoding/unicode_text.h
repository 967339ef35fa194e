// UTF-8 and UTF-16, both ways: the one conversion of the program. Texts are UTF-8 inside the
// program; UTF-16 is what the name field starts from and what the Win32 calls take.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence that starts at text[i] (no overlong forms,
// surrogates or code points past U+10FFFF), or 0.
size_t Utf8SequenceLength(std::string_view text, size_t i);
// The code point of the valid sequence of length bytes at text[i].
char32_t Utf8CodePoint(std::string_view text, size_t i, size_t length);

// The UTF-16 units of the character at text[i]: 2 for a surrogate pair, else 1.
size_t Utf16CharacterLength(std::u16string_view text, size_t i);
// The code point of the character of length units at text[i] (a lone surrogate as itself).
char32_t Utf16CodePoint(std::u16string_view text, size_t i, size_t length);

// A Latin or Cyrillic capital letter as its small one; any other character as it is.
char32_t LowerCase(char32_t c);

// A byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
