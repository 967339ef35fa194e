// The one interface of a finder of FTDI converters: what is attached now, and word when that
// changes. Each platform's implementations are in its folder (linux/, win32/), chosen by the
// build; the windows and zagruzchik-send hold a finder through this alone.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "attached_device.h"

class ConverterFinder {
 public:
  virtual ~ConverterFinder() = default;

  // The converters attached now; holders: also which ones another program holds (the
  // chooser, --list); choosing needs only their strings. Throws std::runtime_error when USB
  // cannot be searched.
  virtual std::vector<AttachedDevice> Find(bool holders) = 0;

  // Calls changed, on a thread of the finder's choosing, whenever a converter may have come
  // or gone, until the finder is destroyed. False when this finder cannot tell: whoever
  // watches then looks again from time to time.
  virtual bool Watch(std::function<void()> changed) = 0;

  // Find as a function, for what only ever asks (the choice of converters).
  DeviceFinder Finder() {
    return [this](bool holders) { return Find(holders); };
  }
};

// The platform's finder of the converters the vendor's driver (or libftdi) can open: on
// Linux libusb and sysfs, on Windows the vendor driver's own list (zagruzchik-send.exe
// alone links it).
std::unique_ptr<ConverterFinder> PlatformConverterFinder();
