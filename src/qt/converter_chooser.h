// The small modal chooser of the converters an upload goes to, when several with the
// description are attached: one row per converter with its serial number, where it is
// plugged in and whether it can be opened; All, OK and Cancel. Several may be chosen:
// Ctrl-click, Shift-click, Ctrl+A, or All.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "attached_device.h"

class QWidget;

// The indices of the converters chosen, in the list's order, or nothing for Cancel (or a
// close). A converter that cannot be told apart by its serial number is listed but cannot be
// chosen. Those of preselected that can be chosen are chosen when it opens; with none of
// them, the first that can be.
std::optional<std::vector<size_t>> ChooseConvertersModally(QWidget* parent, const std::vector<AttachedDevice>& converters,
                                                           const std::vector<size_t>& preselected);

// Closes the chooser shown now, if there is one, as its Cancel would.
void CloseShownChooser();
