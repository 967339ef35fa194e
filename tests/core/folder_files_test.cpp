#include "folder_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The order itself: digits by value, case left aside for Latin and Cyrillic letters, ties
// by the exact bytes.
TEST(ExplorerNameLess, OrdersNamesAsExplorerShowsThem) {
  const std::vector<std::filesystem::path> ordered = {
      "1.mp3", "01a.mp3", "2.mp3", "9.mp3", "10.mp3", "99999999999999999999.mp3", "100000000000000000000.mp3",
      "a.mp3", "A1.mp3", "a2.mp3", "a10.mp3", "B.mp3", "b.mp3", "b1c.mp3", "B02d.mp3", "z.mp3",
      std::filesystem::path(u8"Е.mp3"), std::filesystem::path(u8"ё.mp3"), std::filesystem::path(u8"Ж.mp3"),
      std::filesystem::path(u8"я.mp3")};
  for (size_t i = 0; i < ordered.size(); ++i) {
    for (size_t j = 0; j < ordered.size(); ++j) {
      EXPECT_EQ(ExplorerNameLess(ordered[i], ordered[j]), i < j) << ordered[i] << " " << ordered[j];
    }
  }
}

}  // namespace
