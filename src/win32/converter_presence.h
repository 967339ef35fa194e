// Whether the converter the transfer opens is attached, as Windows' device tree says: for
// the status area (on WM_DEVICECHANGE) and the box of a converter that was not found.
#pragma once

#include "presence.h"

Presence ConverterPresence();
