// The FTDI converters on USB as libusb sees them: the device list, each converter opened for
// a moment to read its strings (from sysfs for one this user may not open), and where libusb
// has them, hotplug events. It only looks: no kernel driver is detached.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <tuple>
#include <vector>

#include "converter_finder.h"

struct libusb_context;

class LibusbFinder : public ConverterFinder {
 public:
  // usb_devices: where sysfs has the USB devices' folders.
  explicit LibusbFinder(std::filesystem::path usb_devices = "/sys/bus/usb/devices");
  // Ends the hotplug watch first.
  ~LibusbFinder() override;
  LibusbFinder(const LibusbFinder&) = delete;
  LibusbFinder& operator=(const LibusbFinder&) = delete;

  // The converters attached now: FTDI's vendor ID and one of its converters' product IDs.
  // A converter at the place where the last look saw one is not opened again: what was
  // learnt of it stays until it goes. holders: every converter is opened, and a claim of an
  // interface that no driver has tells which ones another program holds. Throws
  // std::runtime_error when USB cannot be searched.
  std::vector<AttachedDevice> Find(bool holders) override;

  // Calls changed, on libusb's event thread, whenever an FTDI device comes or goes, until
  // this is destroyed. False where libusb has no hotplug events (or USB cannot be searched).
  bool Watch(std::function<void()> changed) override;

 private:
  using Place = std::tuple<int, int, uint16_t>;  // bus, address, product ID

  std::filesystem::path usb_devices_;
  libusb_context* usb_ = nullptr;  // nullptr: libusb could not be initialised
  std::map<Place, AttachedDevice> known_;
  std::function<void()> changed_;
  int hotplug_ = 0;  // the callback's handle; 0 without hotplug
  std::atomic<bool> stopping_{false};
  std::thread events_;
};
