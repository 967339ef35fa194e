// The bytes of the device's name field back as text, to show what the device will show.
#pragma once

#include <cstdint>
#include <string>

// The character of a Windows-1251 byte as UTF-8; a byte that stands for no character (0x98,
// control characters) gives U+FFFD.
std::string FromWindows1251(uint8_t byte);
