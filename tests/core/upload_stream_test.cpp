/*
 * Checks the bytes the upload stream builds for the device: the eight-byte name field, the
 * preamble and the four-byte size field. Each row's UTF-16 name goes through ToWindows1251 first,
 * so NameField only ever sees single bytes, and characters outside the code page reach it already
 * as question marks.
 */
#include "upload_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "windows_1251.h"

namespace {

struct NameCase {
  std::u16string text;
  std::string field;  // eight bytes, as the device receives them
};

// Lets googletest show a failing row by its expected field. ADL finds it because NameCase is in
// the same unnamed namespace.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.field << '"'; }

class NameFieldTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameFieldTest, FollowsTheRule) {
  const auto field = upload_stream::NameField(ToWindows1251(GetParam().text));
  EXPECT_EQ(std::string(field.begin(), field.end()), GetParam().field);
}

// The rows show the rule. The last four bytes are dropped, whatever they are: "abcde" keeps "a"
// and "abcd" keeps nothing. Dots become spaces, and the rest is cut or space-padded to eight, so
// "a.b.c.d.e.f" gives "a b c d ".
INSTANTIATE_TEST_SUITE_P(
    Table, NameFieldTest,
    ::testing::Values(NameCase{u"track01.mp3", "track01 "}, NameCase{u"my.song.mp3", "my song "},
                      NameCase{u"verylongname.mp3", "verylong"}, NameCase{u"a.mp3", "a       "},
                      NameCase{u"abcd", "        "}, NameCase{u"", "        "},
                      NameCase{u"abcde", "a       "}, NameCase{u"a.b.c.d.e.f.mp3", "a b c d "},
                      // Cyrillic goes out as its Windows-1251 codes, one byte a letter.
                      NameCase{u"Песня01.mp3", "\xCF\xE5\xF1\xED\xFF" "01 "},
                      NameCase{u"ёЁ.mp3", "\xB8\xA8      "},
                      // Outside Windows-1251: one "?" a character, a surrogate pair included.
                      NameCase{u"日本abc.mp3", "??abc   "}, NameCase{u"\U0001F3B5tune.mp3", "?tune   "}));

TEST(UploadStream, PreambleIsZerosThenSyncBytes) {
  uint8_t preamble[upload_stream::kPreambleSize];
  // Pre-filling with 0xEE makes any byte that PutPreamble leaves unwritten fail the zero check.
  std::fill(std::begin(preamble), std::end(preamble), 0xEE);
  upload_stream::PutPreamble(preamble);
  for (int i = 0; i < 254; ++i) ASSERT_EQ(preamble[i], 0x00) << i;
  EXPECT_EQ(preamble[254], 0x55);
  EXPECT_EQ(preamble[255], 0xAA);
}

TEST(UploadStream, SizeFieldIsLittleEndian) {
  uint8_t field[4];
  upload_stream::PutSizeField(300, field);
  // 300 is 0x012C, so the low byte 0x2C comes first.
  EXPECT_EQ(std::vector<uint8_t>(field, field + 4), (std::vector<uint8_t>{0x2C, 0x01, 0x00, 0x00}));
  upload_stream::PutSizeField(0x7FFFFFFF, field);
  EXPECT_EQ(std::vector<uint8_t>(field, field + 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F}));
}

}  // namespace
