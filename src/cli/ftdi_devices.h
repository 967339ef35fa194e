// The FTDI converters on USB, as libftdi1 and libusb find them on Linux.
#pragma once

#include <vector>

#include "device_list.h"

// The devices with FTDI's vendor ID and usual product IDs, the ones the driver looks at.
// Only looks: no kernel driver is detached. holders: also learn which ones another program
// holds, by claiming for a moment an interface that no driver has; without, only their
// strings are read. Throws std::runtime_error when USB cannot be searched.
std::vector<AttachedDevice> FindFtdiDevices(bool holders);
