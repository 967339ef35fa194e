// Text from outside (file names, a device's USB strings) made safe to print or to show: a
// control character could move the cursor, retitle the terminal or start a line of its own,
// and a bidirectional control could reorder what the user reads. Outside text is escaped
// where it enters a message, so that nothing in it can pass for the message's own text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "unicode_text.h"

// C0 controls, DEL and bytes that are not valid UTF-8 written as \x1b; C1 controls and the
// bidirectional controls (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) as \u009b,
// \u202e; all else as is.
std::string Printable(std::string_view text);

// Printable(text) between double quotes, a double quote in it written as \".
std::string Quoted(std::string_view text);

// Printable(text) between guillemets, «track01 », so that trailing spaces show.
std::string Guillemets(std::string_view text);

// A USB string (a converter's serial number or description) as Printable writes it, and a
// backslash as \\: so each string has a form of its own (x\\x09y: x, the four characters
// backslash, x, 0, 9, and y; x\x09y: x, a tab, y), which UsbStringFromPrintable takes back.
// It is the form of a USB string wherever the program gives one, JSON too: plain text that is
// valid UTF-8, which a JSON string and a command line (on Windows one of UTF-16) can carry.
// File paths keep their backslashes (Printable): on Windows they are separators.
std::string PrintableUsbString(std::string_view text);

// PrintableUsbString(text) between double quotes, a double quote in it written as \".
std::string QuotedUsbString(std::string_view text);

// The USB string that PrintableUsbString wrote as text: \\, \", \xHH (a byte) and \uHHHH (a
// character) are read back, everything else is taken as it is; nullopt for a backslash that
// starts none of them.
std::optional<std::string> UsbStringFromPrintable(std::string_view text);

// Printable for each line of text; the line breaks stay, and the text ends with one.
std::string PrintableLines(std::string_view text);

// The columns a terminal gives the text: none for combining and zero-width characters, two
// for wide (East Asian) ones, one for every other character.
size_t DisplayWidth(std::string_view text);

// text, or where it is wider than columns (as DisplayWidth counts), its beginning and its
// end with "…" between them, columns wide at most; cut between characters only.
std::string ShortenedInTheMiddle(std::string_view text, size_t columns);
