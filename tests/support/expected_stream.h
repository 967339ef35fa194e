// The upload stream as the device should receive it, built here from first principles so
// that tests hold the program against an independent expectation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace expected {

// The stream's sizes: the file goes out in writes of kBlock bytes, after the kHeader bytes
// of preamble, name field and size field; kTrailer zero bytes close it.
inline constexpr uint32_t kBlock = 32768;
inline constexpr uint32_t kHeader = 254 + 2 + 8 + 4;
inline constexpr uint32_t kTrailer = 16384;
// The index of the stream's first data write: preamble, name field and size field go first.
inline constexpr size_t kFirstDataWrite = 3;

using Bytes = std::vector<uint8_t>;

// name_field: the eight bytes of the name field as the test spells them out.
// data: the bytes that should follow the size field; announced: the size field's value.
inline std::vector<uint8_t> Stream(std::string_view name_field, const std::vector<uint8_t>& data,
                                   uint32_t announced) {
  std::vector<uint8_t> out(254, 0x00);
  out.push_back(0x55);
  out.push_back(0xAA);
  out.insert(out.end(), name_field.begin(), name_field.end());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(announced >> shift));
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), kTrailer, 0x00);
  return out;
}

inline std::vector<uint8_t> Stream(std::string_view name_field, const std::vector<uint8_t>& data) {
  return Stream(name_field, data, static_cast<uint32_t>(data.size()));
}

// Bytes that differ from block to block and from run to run of the same pattern.
inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed = 1) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed * 2654435761u + 12345u;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

}  // namespace expected
