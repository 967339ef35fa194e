/*
 * Checks Sha256 against the standard's published digests, each message fed whole and in uneven
 * pieces, and checks that asking for the hex digest partway through leaves the running hash able
 * to take more input.
 */
#include "sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds text to one Sha256 in chunks of piece bytes, the last one shorter; "abc" with piece 2 goes
// in as "ab" then "c". An empty text calls Add never.
std::string HashOf(const std::string& text, size_t piece) {
  Sha256 hash;
  for (size_t i = 0; i < text.size(); i += piece) {
    hash.Add(reinterpret_cast<const uint8_t*>(text.data()) + i, std::min(piece, text.size() - i));
  }
  return hash.Hex();
}

// The published test vectors, fed whole and in pieces that cross the blocks unevenly.
TEST(Sha256, PublishedVectors) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // 55 bytes: the padding just fits the last block.
      {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
  };
  for (const auto& c : cases) {
    // SHA-256 works in 64-byte blocks, so 63 and 65 make chunks that end off the block edges, and
    // 1 byte at a time exercises the buffering most.
    for (size_t piece : {size_t(1000000), size_t(1), size_t(63), size_t(65)}) {
      EXPECT_EQ(HashOf(c.message, piece), c.digest) << c.message.size() << " bytes in pieces of " << piece;
    }
  }
}

TEST(Sha256, TheDigestLeavesTheHashGoingOn) {
  Sha256 hash;
  hash.Add(reinterpret_cast<const uint8_t*>("ab"), 2);
  EXPECT_EQ(hash.Hex(), "fb8e20fc2e4c3f248c60c39bd652f3c1347298bb977b8b4d5903b85055620603");
  // Hex was already taken after "ab", yet adding "c" must give the digest of "abc", so Hex cannot
  // finish or reset the state.
  hash.Add(reinterpret_cast<const uint8_t*>("c"), 1);
  EXPECT_EQ(hash.Hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
