// The FTDI converters in Windows' own device tree (SetupAPI): the USB devices with FTDI's
// vendor ID and one of its converters' product IDs, with the description the bus reported,
// the serial number and the location.
// The vendor's DLL is never asked. The tree does not tell whether a converter can be
// opened: each is Available.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "converter_finder.h"

std::vector<AttachedDevice> DeviceTreeConverters();

// The window's finder: the device tree's converters, and who holds them as mark_holders
// learns it (the window may use only its six driver calls).
class DeviceTreeFinder : public ConverterFinder {
 public:
  using MarkHolders = std::function<void(std::vector<AttachedDevice>&)>;
  explicit DeviceTreeFinder(MarkHolders mark_holders) : mark_holders_(std::move(mark_holders)) {}
  // Ends the watch first.
  ~DeviceTreeFinder() override;
  DeviceTreeFinder(const DeviceTreeFinder&) = delete;
  DeviceTreeFinder& operator=(const DeviceTreeFinder&) = delete;

  std::vector<AttachedDevice> Find(bool holders) override;
  // A hidden window of the calling thread hears WM_DEVICECHANGE: a USB device came or went
  // (asked for), or the device tree changed (told every top-level window); changed is
  // called on that thread, from its message loop. False when the window cannot be made.
  bool Watch(std::function<void()> changed) override;

 private:
  MarkHolders mark_holders_;
  std::function<void()> changed_;
  HWND window_ = nullptr;
  HDEVNOTIFY notification_ = nullptr;
};
