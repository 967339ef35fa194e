#include "printable_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

// what labels a failing row; printable is the expected output for text.
struct Case {
  const char* what;
  std::string text;
  std::string printable;
};

// Line breaks are escaped, so a name cannot start a line that looks like the program's own
// summary. Markup stays as it is.
TEST(PrintableText, EscapesWhatCouldPassForTheMessagesOwnText) {
  const Case cases[] = {
      {"plain text and Cyrillic stay", "track01 Песня.mp3", "track01 Песня.mp3"},
      {"line breaks", "evil\n3 of 3 files were sent.mp3\r", "evil\\x0a3 of 3 files were sent.mp3\\x0d"},
      {"escape sequences and DEL", "a\x1b]2;owned\x07\x7f", "a\\x1b]2;owned\\x07\\x7f"},
      {"C1 controls", "a\xc2\x9b" "2Jb\xc2\x85", "a\\u009b2Jb\\u0085"},
      {"bidirectional controls", "gpj\xe2\x80\xae.mp3 \xe2\x81\xa6x\xe2\x81\xa9 \xe2\x80\x8f \xd8\x9c",
       "gpj\\u202e.mp3 \\u2066x\\u2069 \\u200f \\u061c"},
      {"bytes that are not UTF-8", "bad\xff.mp3 \xc0\xaf \xed\xa0\x80 \xe2\x82", "bad\\xff.mp3 \\xc0\\xaf \\xed\\xa0\\x80 \\xe2\\x82"},
      {"markup is text for a terminal", "<b>BOLD</b>", "<b>BOLD</b>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.printable) << c.what;
}

TEST(PrintableText, QuotedEscapesItsQuotes) {
  EXPECT_EQ(Quoted("USB \"<->\" Serial\n"), "\"USB \\\"<->\\\" Serial\\x0a\"");
  EXPECT_EQ(Quoted(""), "\"\"");
}

// Backslashes are doubled only in the USB form, so a literal backslash-x09 and an escaped tab
// print differently and UsbStringFromPrintable restores each exactly.
TEST(PrintableText, UsbStringsHaveAFormOfTheirOwnThatIsTakenBack) {
  const Case cases[] = {
      {"a backslash and what it stands for differ", "x\\x09y", "x\\\\x09y"},
      {"a tab", "x\ty", "x\\x09y"},
      {"a lone backslash at the end", "A5\\", "A5\\\\"},
      {"bytes that are not UTF-8", "FT\xff\xc0\xaf", "FT\\xff\\xc0\\xaf"},
      {"C1 and bidirectional controls", "a\xc2\x9b\xe2\x80\xae", "a\\u009b\\u202e"},
      {"plain and Cyrillic text, a double quote", "A5XK3RJT \"Порт\"", "A5XK3RJT \"Порт\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintableUsbString(c.text), c.printable) << c.what;
    EXPECT_EQ(UsbStringFromPrintable(c.printable), c.text) << c.what;
  }
  // File paths keep theirs.
  EXPECT_EQ(Printable("C:\\Music\\x09.mp3"), "C:\\Music\\x09.mp3");
  // A double quote written as \" in quotes is taken back too.
  EXPECT_EQ(QuotedUsbString("a\\\"b"), "\"a\\\\\\\"b\"");
  EXPECT_EQ(UsbStringFromPrintable("a\\\\\\\"b"), "a\\\"b");
}

// Parsing accepts hex digits in either case, and raw characters as a shell passes them. It returns
// nullopt for an unknown escape, a trailing backslash, too few or non-hex digits, or a surrogate
// half.
TEST(PrintableText, UsbStringFromPrintableTakesWhatIsTypedAndRefusesAStrayBackslash) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"x\\x0Ay", "x\ny"},  // upper-case hex digits
      {"\\u00e9\\u0416", "\xc3\xa9\xd0\x96"},
      {"x\ty", "x\ty"},  // what a shell passes as it is
      {"x\\qy", std::nullopt},
      {"x\\", std::nullopt},
      {"\\x4", std::nullopt},
      {"\\xg0", std::nullopt},
      {"\\u12", std::nullopt},
      {"\\ud800", std::nullopt},  // half of a surrogate pair is no character
  };
  for (const auto& [typed, string] : cases) EXPECT_EQ(UsbStringFromPrintable(typed), string) << typed;
}

TEST(PrintableText, LinesKeepTheirBreaks) {
  // Newlines stay as breaks and other controls are escaped. The result ends with a newline.
  EXPECT_EQ(PrintableLines("one\x1b\ntwo"), "one\\x1b\ntwo\n");
}

TEST(PrintableText, DisplayWidthCountsColumns) {
  // Widths are columns, not bytes: the five Cyrillic letters take ten bytes but five columns, and
  // the invalid byte counts as one.
  const std::pair<std::string, size_t> cases[] = {
      {"USB <-> Serial", 14}, {"Песня", 5}, {"e\xcc\x81", 1}, {"\xe8\xbd\xac\xe6\x8d\xa2", 4}, {"a\xff", 2},
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(DisplayWidth(text), width) << text;
}

}  // namespace
