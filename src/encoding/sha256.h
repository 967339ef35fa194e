// SHA-256 of a stream of bytes, fed as they come.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class Sha256 {
 public:
  Sha256();
  void Add(const uint8_t* bytes, size_t count);
  // The digest of everything added, as 64 lower-case hex digits; the hash itself is left as it was.
  std::string Hex() const;

 private:
  void Block(const uint8_t* block);
  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> pending_{};
  size_t pending_count_ = 0;
  uint64_t length_ = 0;  // bytes added
};
