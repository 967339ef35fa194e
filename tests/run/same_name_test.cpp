#include "same_name.h"

#include <gtest/gtest.h>

namespace {

// Only the first eight characters of a name, before its extension, reach the device, in
// Windows-1251.
TEST(SameNameTest, FilesAreGroupedByTheNameFieldTheDeviceGets) {
  struct Case {
    std::vector<std::u16string> names;
    std::vector<std::vector<size_t>> groups;
  };
  const Case cases[] = {
      {{u"track01.mp3", u"Песня.mp3", u"track01.mp3"}, {{0, 2}}},
      {{u"concert_part1.mp3", u"concert_part2.mp3"}, {{0, 1}}},
      {{u"track01.mp3", u"concert_part1.mp3", u"Песня.mp3", u"Песни.mp3"}, {}},
      // In the order of each group's first file.
      {{u"concert_a.mp3", u"track01.mp3", u"concert_b.mp3", u"track01.mp3", u"concert_c.mp3"}, {{0, 2, 4}, {1, 3}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    EXPECT_EQ(SameNameFields(c.names), c.groups);
  }
}

}  // namespace
