/*
 * Checks the conversions used for track names: UTF-16 to Windows-1251 with one question mark for
 * each character the code page lacks, and UTF-8 arguments to UTF-16.
 */
#include "unicode_text.h"
#include "windows_1251.h"

#include <gtest/gtest.h>

namespace {

TEST(NameText, CyrillicAndSymbolsOfTheCodePage) {
  EXPECT_EQ(ToWindows1251(u"АБВабвЯя"), "\xC0\xC1\xC2\xE0\xE1\xE2\xDF\xFF");
  EXPECT_EQ(ToWindows1251(u"Ёё№€«»"), "\xA8\xB8\xB9\x88\xAB\xBB");
  EXPECT_EQ(ToWindows1251(u"plain ASCII 0-9.mp3"), "plain ASCII 0-9.mp3");
}

TEST(NameText, OneQuestionMarkPerCharacterOutsideTheCodePage) {
  EXPECT_EQ(ToWindows1251(u"a\u00E9b"), "a?b");                   // é is not in 1251
  EXPECT_EQ(ToWindows1251(u"\u4E2D\u6587"), "??");
  EXPECT_EQ(ToWindows1251(u"x\U0001F600y"), "x?y");              // a surrogate pair
  // An unpaired surrogate, whether in the middle or at the end, still yields exactly one question
  // mark.
  EXPECT_EQ(ToWindows1251(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b");  // a lone surrogate
  EXPECT_EQ(ToWindows1251(std::u16string(u"end") + char16_t(0xDBFF)), "end?");
}

TEST(NameText, Utf8Arguments) {
  EXPECT_EQ(Utf8ToUtf16("track01.mp3"), u"track01.mp3");
  EXPECT_EQ(Utf8ToUtf16("Песня \xF0\x9F\x8E\xB5"), u"Песня \U0001F3B5");
  // An invalid UTF-8 byte becomes U+FFFD rather than being dropped.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16(""), u"");
}

}  // namespace
