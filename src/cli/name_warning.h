// What the device gets of a name when that is less than the user may expect: the window's
// name preview, said as a warning before the file is sent.
#pragma once

#include <string>

// The preview with its notes when nothing of the name is left, its end is dropped or a
// character became "?"; "" when the name reaches the device as the user may expect.
std::string NameWarning(const std::u16string& name);
