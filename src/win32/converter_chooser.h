// The small modal chooser of the converter an upload goes to, when several with the
// description are attached (the dialog template IDD_CHOOSER): one line per converter with
// its serial number, where it is plugged in and whether it can be opened; OK and Cancel.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "attached_device.h"

// The index of the converter chosen, or nothing for Cancel (or a close). A converter that
// cannot be told apart by its serial number is listed but cannot be chosen.
std::optional<size_t> ChooseConverterModally(HWND owner, const std::vector<AttachedDevice>& converters);
