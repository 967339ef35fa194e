// What the platform's driver says about its calls besides their status: the Linux driver
// gives the reasons libftdi and libusb gave, the vendor's driver nothing.
#pragma once

#include <string>
#include <vector>

#include "ftd2xx_calls.h"

// The diagnostic lines of the driver's calls on this thread (and on handle) since the last
// take, in order.
std::vector<std::string> TakeDriverDiagnostics(FT_HANDLE handle);
