// --list: the FTDI converters on USB, whether this user may open them, and what to do
// when the one wanted is missing or out of reach. Linux, through libftdi1 and libusb.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AttachedDevice {
  int bus = 0;
  int address = 0;
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  std::string description;  // the USB product string; empty when it cannot be read
  std::string serial;
  bool may_open = false;
  bool permission_denied = false;  // opening failed for lack of permission
  std::string problem;             // why it cannot be opened, when it cannot
};

// The devices with FTDI's vendor ID and usual product IDs, the ones the driver looks at.
// Throws std::runtime_error when USB cannot be searched.
std::vector<AttachedDevice> FindFtdiDevices();

// The listing as --list prints it, with advice for the description the program would open.
std::string DescribeDevices(const std::vector<AttachedDevice>& devices, const std::string& description);
