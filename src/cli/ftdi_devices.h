// The FTDI converters on USB, as libftdi1 and libusb find them on Linux.
#pragma once

#include <vector>

#include "device_list.h"

// The devices with FTDI's vendor ID and usual product IDs, the ones the driver looks at.
// Only looks: no kernel driver is detached, and an interface that no driver holds is
// claimed for a moment to learn whether another program has it. Throws
// std::runtime_error when USB cannot be searched.
std::vector<AttachedDevice> FindFtdiDevices();
