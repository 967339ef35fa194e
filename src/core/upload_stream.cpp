/*
 * Builds the stream's fixed sections into a caller's buffer or a returned array; no state is
 * shared between calls.
 */
#include "upload_stream.h"

#include <cstring>

namespace upload_stream {

void PutPreamble(uint8_t* out) {
  std::memset(out, 0, kPreambleSize);
  out[kPreambleSize - 2] = 0x55;
  out[kPreambleSize - 1] = 0xAA;
}

std::array<uint8_t, kNameFieldSize> NameField(std::string_view name_bytes) {
  std::array<uint8_t, kNameFieldSize> field;
  field.fill(' ');
  // The text's last four bytes (normally ".mp3") never reach the field.
  const size_t usable = name_bytes.size() > 4 ? name_bytes.size() - 4 : 0;
  for (size_t i = 0; i < kNameFieldSize && i < usable; ++i) {
    // "ab.cd.mp3" has nine bytes, so five are usable and the field becomes a, b, space, c, d, then
    // three spaces.
    if (name_bytes[i] != '.') field[i] = static_cast<uint8_t>(name_bytes[i]);
  }
  return field;
}

void PutSizeField(uint32_t length, uint8_t* out) {
  for (uint32_t i = 0; i < kSizeFieldSize; ++i) out[i] = static_cast<uint8_t>(length >> (8 * i));
}

}  // namespace upload_stream
