// An FTDI converter attached to USB, as a finder saw it: the one record of the window's
// watch on the converter, zagruzchik-send's --list, --all and its choice of converter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class DeviceAccess {
  Available,     // may be opened
  InUse,         // another program holds its interface
  NoPermission,  // this user may not open it
  Unplugged,     // gone while it was examined
  Error,         // opening failed otherwise (error says how)
};

struct AttachedDevice {
  int bus = 0;      // where it is plugged in: the USB bus and address (0 where the finder
  int address = 0;  // does not tell, as on Windows)
  std::string place;  // where it is plugged in when the finder names it otherwise: the device
                      // tree's location ("Port_#0002.Hub_#0001"), the vendor driver's location
                      // ID ("0x1011"); UTF-8, "" when not told
  uint16_t vendor_id = 0;  // 0 when not told (the vendor driver's entry of a converter another
  uint16_t product_id = 0;  // program holds)
  std::string description;  // the USB product string, UTF-8; empty when it cannot be read
  std::string serial;       // the USB serial number string; empty when there is none or it cannot be read
  DeviceAccess access = DeviceAccess::Available;
  int error = 0;  // for Error: the finder's error code (libusb's)
};

// A finder's Find as a function (ConverterFinder::Finder, converter_finder.h): the attached
// converters; throws std::runtime_error when USB cannot be searched. holders: also which
// ones another program holds (--list); choosing needs only their strings.
using DeviceFinder = std::function<std::vector<AttachedDevice>(bool holders)>;
