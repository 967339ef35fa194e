#include "device_list.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "terminal_text.h"

namespace {

std::string UsbString(libusb_device_handle* handle, uint8_t index) {
  if (index == 0) return "";
  unsigned char text[256];
  const int n = libusb_get_string_descriptor_ascii(handle, index, text, sizeof text);
  return n > 0 ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n)) : "";
}

std::string ReadLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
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

std::string OpenProblem(int error) {
  switch (error) {
    case LIBUSB_ERROR_ACCESS:
      return "no permission";
    case LIBUSB_ERROR_BUSY:
      return "in use";
    case LIBUSB_ERROR_NO_DEVICE:
      return "unplugged";
    default:
      return "cannot be opened (libusb error " + std::to_string(error) + ")";
  }
}

AttachedDevice Examine(libusb_device* dev) {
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
    device.may_open = true;
    device.description = UsbString(handle, descriptor.iProduct);
    device.serial = UsbString(handle, descriptor.iSerialNumber);
    libusb_close(handle);
  } else {
    device.permission_denied = opened == LIBUSB_ERROR_ACCESS;
    device.problem = OpenProblem(opened);
    FillFromSysfs(device);
  }
  return device;
}

std::string Quoted(const std::string& text) { return text.empty() ? "?" : "\"" + Printable(text) + "\""; }

std::string Padded(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

}  // namespace

std::vector<AttachedDevice> FindFtdiDevices() {
  std::unique_ptr<ftdi_context, decltype(&ftdi_free)> ftdi(ftdi_new(), ftdi_free);
  if (!ftdi) throw std::runtime_error("cannot search USB: libusb could not be initialised");
  ftdi_device_list* list = nullptr;
  if (ftdi_usb_find_all(ftdi.get(), &list, 0, 0) < 0) {
    throw std::runtime_error(std::string("cannot search USB: ") + ftdi_get_error_string(ftdi.get()));
  }
  std::vector<AttachedDevice> devices;
  for (const ftdi_device_list* item = list; item != nullptr; item = item->next) devices.push_back(Examine(item->dev));
  ftdi_list_free(&list);
  return devices;
}

std::string DescribeDevices(const std::vector<AttachedDevice>& devices, const std::string& description) {
  if (devices.empty()) {
    return "No FTDI device is attached.\n"
           "Check the cable and that the device is switched on; then run this again.\n";
  }
  size_t description_width = std::string("Description").size();
  size_t serial_width = std::string("Serial").size();
  for (const AttachedDevice& device : devices) {
    description_width = std::max(description_width, Quoted(device.description).size());
    serial_width = std::max(serial_width, Printable(device.serial).size());
  }
  std::string text = "Bus Addr  ID         " + Padded("Description", description_width) + "  " +
                     Padded("Serial", serial_width) + "  Access\n";
  bool wanted_present = false;
  bool wanted_reachable = false;
  bool any_denied = false;
  bool any_unread = false;
  for (const AttachedDevice& device : devices) {
    char ids[64];
    std::snprintf(ids, sizeof ids, "%03d %03d   %04x:%04x  ", device.bus, device.address, device.vendor_id,
                  device.product_id);
    const bool wanted = device.description == description;
    wanted_present |= wanted;
    wanted_reachable |= wanted && device.may_open;
    any_denied |= device.permission_denied;
    any_unread |= device.description.empty();
    text += ids + Padded(Quoted(device.description), description_width) + "  " +
            Padded(device.serial.empty() ? "-" : Printable(device.serial), serial_width) + "  " +
            (device.may_open ? "may be opened" : device.problem) + (wanted ? "  <- used" : "") + "\n";
  }
  text += "\n";
  if (wanted_reachable) {
    text += "\"<- used\": the device that zagruzchik-send opens by the description \"" + description + "\".\n";
  } else if (wanted_present) {
    text += "The device with the description \"" + description + "\" is attached but cannot be opened.\n";
  } else if (any_unread) {
    text += "No device whose description could be read has the description \"" + description +
            "\";\na device marked \"no permission\" may have it.\n";
  } else {
    text += "No device has the description \"" + description +
            "\" that zagruzchik-send opens.\n"
            "To send to one of these, give its description with --description.\n";
  }
  if (any_denied) {
    text +=
        "This user may not open a device marked \"no permission\": install the udev rule that\n"
        "comes with the program (see the README), then unplug the device and plug it in again.\n";
  }
  return text;
}
