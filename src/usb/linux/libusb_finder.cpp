/*
 * Lists attached FTDI converters through libusb and watches for their arrivals and departures with
 * libusb hotplug on an event thread of its own. Find opens each converter for its product and
 * serial strings and reads them from sysfs when it cannot be opened. Results are cached by bus,
 * address and product, so a Find without holders reuses them instead of opening again. Watch
 * registers for FTDI's vendor ID and loops on events until the destructor stops it, so changed
 * runs on that thread.
 */
#include "libusb_finder.h"

#include <libusb.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "ftdi_ids.h"

namespace {

// Index 0 means the descriptor has no such string; a failed read also gives "".
std::string UsbString(libusb_device_handle* handle, uint8_t index) {
  if (index == 0) return "";
  unsigned char text[256];
  // n is the number of bytes copied, negative on failure.
  const int n = libusb_get_string_descriptor_ascii(handle, index, text, sizeof text);
  return n > 0 ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n)) : "";
}

std::string ReadLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The strings the kernel read from a device that this user may not open, from its folder
// among usb_devices (sysfs' /sys/bus/usb/devices).
void FillFromSysfs(AttachedDevice& device, const std::filesystem::path& usb_devices) {
  std::error_code error;
  // The error_code overload is used, so an unreadable folder ends the loop with the strings left
  // empty instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(usb_devices, error)) {
    const std::filesystem::path dir = entry.path();
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", device.vendor_id, device.product_id);
    // A folder matches only when bus, device number and IDs all agree; e.g. vendor 0x0403 and
    // product 0x6001 compare "0403:6001" against the two files joined.
    if (ReadLine(dir / "busnum") != std::to_string(device.bus) ||
        ReadLine(dir / "devnum") != std::to_string(device.address) ||
        ReadLine(dir / "idVendor") + ":" + ReadLine(dir / "idProduct") != ids) {
      continue;
    }
    device.description = ReadLine(dir / "product");
    device.serial = ReadLine(dir / "serial");
    return;
  }
}

DeviceAccess OpenProblem(int error) {
  switch (error) {
    case LIBUSB_ERROR_ACCESS: return DeviceAccess::NoPermission;
    case LIBUSB_ERROR_BUSY: return DeviceAccess::InUse;
    case LIBUSB_ERROR_NO_DEVICE: return DeviceAccess::Unplugged;
    default: return DeviceAccess::Error;
  }
}

// The kernel's serial driver on interface 0 is no obstacle: the sender detaches it. With
// no kernel driver bound, the interface is free unless a program holds it through usbfs,
// which a claim (released at once) tells.
bool HeldByAnotherProgram(libusb_device_handle* handle) {
  // A bound kernel driver, or an error while asking, counts as not held.
  if (libusb_kernel_driver_active(handle, 0) != 0) return false;
  const int claimed = libusb_claim_interface(handle, 0);
  // Released at once so that the check leaves the interface as it found it.
  if (claimed == 0) libusb_release_interface(handle, 0);
  return claimed == LIBUSB_ERROR_BUSY;
}

AttachedDevice Examine(libusb_device* dev, const libusb_device_descriptor& descriptor, bool holders,
                       const std::filesystem::path& usb_devices) {
  AttachedDevice device;
  device.bus = libusb_get_bus_number(dev);
  device.address = libusb_get_device_address(dev);
  device.vendor_id = descriptor.idVendor;
  device.product_id = descriptor.idProduct;
  libusb_device_handle* handle = nullptr;
  const int opened = libusb_open(dev, &handle);
  if (opened == 0) {
    device.description = UsbString(handle, descriptor.iProduct);
    device.serial = UsbString(handle, descriptor.iSerialNumber);
    if (holders && HeldByAnotherProgram(handle)) device.access = DeviceAccess::InUse;
    libusb_close(handle);
  } else {
    device.access = OpenProblem(opened);
    device.error = opened;
    // Bus, address and IDs are already set, so the sysfs folder can be matched although the device
    // was not opened.
    FillFromSysfs(device, usb_devices);
  }
  return device;
}

int OnHotplug(libusb_context*, libusb_device*, libusb_hotplug_event, void* changed) {
  (*static_cast<std::function<void()>*>(changed))();
  return 0;  // stay registered
}

}  // namespace

LibusbFinder::LibusbFinder(std::filesystem::path usb_devices) : usb_devices_(std::move(usb_devices)) {
  // A failed init leaves usb_ null; Find then throws and Watch returns false.
  if (libusb_init(&usb_) != 0) usb_ = nullptr;
}

LibusbFinder::~LibusbFinder() {
  if (usb_ == nullptr) return;
  if (events_.joinable()) {
    // Set before deregistering so the thread sees it once its event wait returns.
    stopping_ = true;
    libusb_hotplug_deregister_callback(usb_, hotplug_);  // wakes the event thread
    events_.join();
  }
  libusb_exit(usb_);
}

std::vector<AttachedDevice> LibusbFinder::Find(bool holders) {
  if (usb_ == nullptr) throw std::runtime_error("cannot search USB: libusb could not be initialised");
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(usb_, &list);
  if (count < 0) throw std::runtime_error("cannot search USB: libusb_get_device_list() failed");
  std::vector<AttachedDevice> devices;
  std::map<Place, AttachedDevice> present;
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor descriptor = {};
    if (libusb_get_device_descriptor(list[i], &descriptor) != 0 ||
        !IsFtdiConverter(descriptor.idVendor, descriptor.idProduct))
      continue;
    const Place place{libusb_get_bus_number(list[i]), libusb_get_device_address(list[i]), descriptor.idProduct};
    const auto known = known_.find(place);
    // With holders every converter is examined anew, since whether another program holds it can
    // change; otherwise a known one is reused unopened.
    devices.push_back(known != known_.end() && !holders ? known->second
                                                        : Examine(list[i], descriptor, holders, usb_devices_));
    present[place] = devices.back();
  }
  libusb_free_device_list(list, 1);
  // Overwritten, not merged, so known_ holds only the latest listing's converters.
  known_ = present;  // a device that went is opened again when it comes back
  return devices;
}

bool LibusbFinder::Watch(std::function<void()> changed) {
  // False leaves the watcher to look again from time to time.
  if (usb_ == nullptr || !libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) return false;
  changed_ = std::move(changed);
  const auto events = static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                        LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT);
  if (libusb_hotplug_register_callback(usb_, events, LIBUSB_HOTPLUG_NO_FLAGS, kFtdiVendorId, LIBUSB_HOTPLUG_MATCH_ANY,
                                       LIBUSB_HOTPLUG_MATCH_ANY, OnHotplug, &changed_, &hotplug_) != LIBUSB_SUCCESS) {
    // Registration failed, so no event thread is started.
    hotplug_ = 0;
    return false;
  }
  events_ = std::thread([this] {
    while (!stopping_) {
      // The one-second timeout bounds how long the thread takes to notice stopping_.
      timeval wait = {1, 0};
      libusb_handle_events_timeout_completed(usb_, &wait, nullptr);
    }
  });
  return true;
}

std::unique_ptr<ConverterFinder> PlatformConverterFinder() { return std::make_unique<LibusbFinder>(); }
