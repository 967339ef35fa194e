// What the device will call a file: the name field's eight characters from the name text,
// for the window's status area and the command line's lines. UTF-8, through Tr.
#pragma once

#include <string>
#include <string_view>

// The name field's eight characters as the device will show them, and what of the name
// text did not make it there.
struct NamePreview {
  std::string field;          // the eight characters, UTF-8
  bool empty = false;         // no name text: Transmit does nothing
  bool nothing_left = false;  // the eight are all spaces
  bool cut = false;           // more than eight characters were left for the field
  std::string dropped_tail;   // the last four characters when they are no extension (".mp3"), UTF-8
  bool replaced = false;      // a character that Windows-1251 lacks became "?"
};

NamePreview PreviewName(std::u16string_view name);
// "Name on the device: «track01 »", with what was lost in parentheses.
std::string NamePreviewText(const NamePreview& preview);

// The name field's eight bytes as text, for a line that escapes them: control characters
// as they are (the command line prints them escaped).
std::string NameFieldText(std::u16string_view name);
