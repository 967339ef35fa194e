// Text from outside (file names, a device's USB strings) made safe to print: a control
// character could otherwise move the cursor, retitle the window or worse.
#pragma once

#include <string>
#include <string_view>

// Control characters (C0, DEL, and C1 in UTF-8) written as \x1b or \u009b; all else as is.
std::string Printable(std::string_view text);

// The same for each line of text; the line breaks stay, and the text ends with one.
std::string PrintableLines(std::string_view text);
