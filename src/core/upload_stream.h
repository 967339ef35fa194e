// The upload stream's fixed sections: what the device receives around the file's bytes.
// preamble (256) | name field (8) | size field (4) | data | trailer (16,384 zero bytes)
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace upload_stream {

constexpr uint32_t kPreambleSize = 256;
constexpr uint32_t kNameFieldSize = 8;
constexpr uint32_t kSizeFieldSize = 4;
constexpr uint32_t kBlockSize = 32768;
constexpr uint32_t kTrailerSize = 16384;

// 254 zero bytes, then 0x55, 0xAA.
void PutPreamble(uint8_t* out);
// The eight name bytes from the name text's Windows-1251 bytes: position i (1-based) is a
// space when i > length - 4 or the byte is '.', otherwise the text's byte.
std::array<uint8_t, kNameFieldSize> NameField(std::string_view name_bytes);
// 32-bit length, least significant byte first.
void PutSizeField(uint32_t length, uint8_t* out);

}  // namespace upload_stream
