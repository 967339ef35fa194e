/*
 * Lists FTDI converters through libftdi1, then examines each with libusb. Bus, address and IDs
 * come from the descriptor; the strings are read from the device when it can be opened, and from
 * sysfs otherwise. An optional claim on interface 0 shows whether another program holds a device.
 */
#include "ftdi_devices.h"

#include <ftdi.h>
#include <libusb.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

std::string UsbString(libusb_device_handle* handle, uint8_t index) {
  // String index 0 means the device has no such string.
  if (index == 0) return "";
  unsigned char text[256];
  const int n = libusb_get_string_descriptor_ascii(handle, index, text, sizeof text);
  // A failed read (a negative result) or an empty one gives "".
  return n > 0 ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n)) : "";
}

std::string ReadLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  // A missing or unreadable file leaves the line empty.
  std::getline(in, line);
  return line;
}

// The strings the kernel read from a device that this user may not open.
void FillFromSysfs(AttachedDevice& device) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/bus/usb/devices", error)) {
    const std::filesystem::path dir = entry.path();
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", device.vendor_id, device.product_id);
    // A sysfs entry matches on bus number, device number and IDs written as four lowercase hex
    // digits, such as "0403:6001". Entries without these files read as "" and are passed over, and
    // if none matches the strings stay empty.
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
  // A bound kernel driver, or an error from this query (any non-zero result), counts as not held.
  if (libusb_kernel_driver_active(handle, 0) != 0) return false;
  const int claimed = libusb_claim_interface(handle, 0);
  // The claim is released at once, so the listing leaves the interface unclaimed.
  if (claimed == 0) libusb_release_interface(handle, 0);
  return claimed == LIBUSB_ERROR_BUSY;
}

AttachedDevice Examine(libusb_device* dev, bool holders) {
  AttachedDevice device;
  device.bus = libusb_get_bus_number(dev);
  device.address = libusb_get_device_address(dev);
  libusb_device_descriptor descriptor = {};
  libusb_get_device_descriptor(dev, &descriptor);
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
    // The libusb error code is kept alongside the access class.
    device.error = opened;
    FillFromSysfs(device);
  }
  return device;
}

}  // namespace

std::vector<AttachedDevice> FindFtdiDevices(bool holders) {
  // The context is freed on every path out, the throws included.
  std::unique_ptr<ftdi_context, decltype(&ftdi_free)> ftdi(ftdi_new(), ftdi_free);
  if (!ftdi) throw std::runtime_error("cannot search USB: libusb could not be initialised");
  ftdi_device_list* list = nullptr;
  // Vendor and product 0 make libftdi1 search its default FTDI IDs.
  if (ftdi_usb_find_all(ftdi.get(), &list, 0, 0) < 0) {
    throw std::runtime_error(std::string("cannot search USB: ") + ftdi_get_error_string(ftdi.get()));
  }
  std::vector<AttachedDevice> devices;
  for (const ftdi_device_list* item = list; item != nullptr; item = item->next) devices.push_back(Examine(item->dev, holders));
  ftdi_list_free(&list);
  return devices;
}
