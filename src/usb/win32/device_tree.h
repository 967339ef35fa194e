// The FTDI converters in Windows' own device tree (SetupAPI): the USB devices with FTDI's
// vendor ID and one of its converters' product IDs, with the description the bus reported,
// the serial number and the location.
// The vendor's DLL is never asked. The tree does not tell whether a converter can be
// opened: each is Available.
#pragma once

#include <windows.h>

#include <dbt.h>

#include <vector>

#include "attached_device.h"

std::vector<AttachedDevice> DeviceTreeConverters();

// Asks for WM_DEVICECHANGE when a USB device comes or goes; nullptr when that failed (the
// window still hears of changes to the device tree).
HDEVNOTIFY NotifyOnUsbDevices(HWND window);
