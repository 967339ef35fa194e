// Which converters another program holds, as the window learns it with the driver's own
// calls: the device tree does not tell.
#pragma once

#include <vector>

#include "attached_device.h"

// Each converter with a serial number of its own among converters is opened by it for a
// moment and closed again: one that the driver will not open is marked InUse (or Unplugged,
// or Error with the driver's status, when it says so).
void MarkHeldConverters(std::vector<AttachedDevice>& converters);
