#include "status_area_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusAreaFit, EveryLineShowsTheLastAlways) {
  constexpr LineFit W = LineFit::Whole, S = LineFit::Shortened, L = LineFit::LeftOut;
  constexpr size_t kWide = kLineTooWide;
  struct Case {
    std::vector<size_t> rows;
    size_t room;
    std::vector<LineFit> fit;
  };
  const Case cases[] = {
      {{1, 1, 1}, 3, {W, W, W}},
      {{2, 1}, 3, {W, W}},
      {{kWide, 1}, 3, {S, W}},           // a word wider than the area
      {{2, 2}, 3, {S, W}},               // the first of equals
      {{2, 2, 1}, 3, {S, S, W}},
      {{2, 3, 1}, 3, {S, S, W}},         // the most rows first
      {{1, 1, 1, 1}, 3, {W, W, L, W}},   // the converter's line stays
      {{3, 1, 1, 2}, 3, {S, W, L, S}},
      {{4}, 3, {S}},
      {{1, 1}, 0, {L, W}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitLines(c.rows, c.room), c.fit) << ::testing::PrintToString(c.rows) << " in " << c.room;
  }
}

// The longest word loses its middle first, so that the words around it stay; the line's own
// middle goes only when that is not enough.
TEST(StatusAreaFit, ShortenedToFitKeepsTheWordsAroundAName) {
  const auto within = [](size_t width) {
    return [width](const std::u16string& text) { return text.size() <= width; };
  };
  const std::u16string line = u"\"/music/aaaaaaaaaaMIDDLEbbbbbbbbbb.mp3\" cannot be sent";
  EXPECT_EQ(ShortenedToFit(line, within(line.size())), line);
  EXPECT_EQ(ShortenedToFit(line, within(40)), u"\"/music/aaaa…bbbbbbb.mp3\" cannot be sent");
  EXPECT_EQ(ShortenedToFit(line, within(16)), u"… cannot be sent");
  EXPECT_EQ(ShortenedToFit(line, within(12)), u"\"/musi… sent");
}

}  // namespace
