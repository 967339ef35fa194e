// Whether the converter is attached, from Windows' own device tree (SetupAPI): a USB device
// with FTDI's vendor ID whose bus-reported description is the one the transfer opens. The
// vendor's DLL is never asked.
#pragma once

#include <windows.h>

#include <dbt.h>

#include <string>

#include "status_area_texts.h"

Presence FindConverter(const std::string& description);

// Asks for WM_DEVICECHANGE when a USB device comes or goes; nullptr when that failed (the
// window still hears of changes to the device tree).
HDEVNOTIFY NotifyOnUsbDevices(HWND window);
