// The FTDI converters in the vendor driver's own list (ftd2xx.dll): what zagruzchik-send.exe
// lists, chooses among and sends to several of. The window keeps to Windows' device tree
// (device_tree.h) and never imports these calls.
#pragma once

#include <vector>

#include "converter_finder.h"

// Each converter with its description, serial number, IDs and location ID, Available; one that
// a program has open is InUse, and the driver tells nothing else of it. Throws
// std::runtime_error when the driver cannot make its list.
std::vector<AttachedDevice> VendorListConverters();

// zagruzchik-send.exe's finder (PlatformConverterFinder): VendorListConverters, whether or not
// holders are asked for, since the list tells them. It cannot watch.
class VendorListFinder : public ConverterFinder {
 public:
  std::vector<AttachedDevice> Find(bool) override { return VendorListConverters(); }
  bool Watch(std::function<void()>) override { return false; }
};
