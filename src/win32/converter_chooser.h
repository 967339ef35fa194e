// The small modal chooser of the converters an upload goes to, when several with the
// description are attached (the dialog template IDD_CHOOSER): one line per converter with
// its serial number, where it is plugged in and whether it can be opened; several lines are
// chosen with Ctrl-click, Shift-click or Ctrl+A; OK, All and Cancel.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "attached_device.h"

// The indices of the converters chosen, in the list's order, or nothing for Cancel (or a
// close). Those preselected are chosen when it opens (without any, the first that may be). A
// converter that cannot be told apart by its serial number, or cannot be opened, is listed but
// cannot be chosen; All chooses every one that can.
std::optional<std::vector<size_t>> ChooseConvertersModally(HWND owner, const std::vector<AttachedDevice>& converters,
                                                           const std::vector<size_t>& preselected);
