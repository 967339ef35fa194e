// The name text as the device reads it: Windows-1251, one byte per character.
#pragma once

#include <string>
#include <string_view>

// One byte per character; "?" for a character that Windows-1251 lacks (a surrogate pair
// is one character, a lone surrogate gives "?" too).
std::string ToWindows1251(std::u16string_view text);

// For texts that arrive as UTF-8 (command-line arguments). Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
