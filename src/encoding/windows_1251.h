// Windows-1251, the name field's encoding, both ways from one table: one byte per
// character, and the bytes back as text to show what the device will show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One byte per character; "?" for a character that Windows-1251 lacks (a surrogate pair is
// one character, a lone surrogate gives "?" too), never a look-alike.
std::string ToWindows1251(std::u16string_view text);

// The character of a Windows-1251 byte as UTF-8; a byte that stands for no character (0x98,
// control characters) gives U+FFFD.
std::string FromWindows1251(uint8_t byte);
