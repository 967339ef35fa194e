#include "converter_presence.h"

#include <libusb.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "error_hints.h"
#include "translation.h"

namespace {

constexpr int kFtdiVendor = 0x0403;
// The FTDI product IDs that the driver opens.
const std::set<int> kFtdiProducts = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};
constexpr int kPollMilliseconds = 2000;
// After a hotplug event, or once an upload has let go of the device.
constexpr int kSoonMilliseconds = 300;

std::string ReadLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The product string the kernel read from a device that this user may not open.
std::string KernelDescription(int bus, int address) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/bus/usb/devices", error)) {
    if (ReadLine(entry.path() / "busnum") == std::to_string(bus) &&
        ReadLine(entry.path() / "devnum") == std::to_string(address))
      return ReadLine(entry.path() / "product");
  }
  return "";
}

int OnHotplug(libusb_context*, libusb_device*, libusb_hotplug_event, void* data) {
  auto* presence = static_cast<QObject*>(data);
  // On libusb's event thread: the look itself runs on the GUI thread.
  QMetaObject::invokeMethod(presence, "LookSoon", Qt::QueuedConnection);
  return 0;  // stay registered
}

}  // namespace

ConverterPresence::ConverterPresence(std::string description, std::function<void(Presence)> report,
                                     std::function<bool()> may_look, QObject* parent)
    : QObject(parent), description_(std::move(description)), report_(std::move(report)), may_look_(std::move(may_look)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &ConverterPresence::Look);
  if (libusb_init(&usb_) != 0) {
    usb_ = nullptr;  // USB cannot be searched: nothing is said about the converter
    return;
  }
  if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) &&
      libusb_hotplug_register_callback(usb_, static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                                               LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                                       LIBUSB_HOTPLUG_NO_FLAGS, kFtdiVendor, LIBUSB_HOTPLUG_MATCH_ANY,
                                       LIBUSB_HOTPLUG_MATCH_ANY, OnHotplug, this, &hotplug_) == LIBUSB_SUCCESS) {
    events_ = std::thread([this] {
      while (!stopping_) {
        timeval wait = {1, 0};
        libusb_handle_events_timeout_completed(usb_, &wait, nullptr);
      }
    });
  } else {
    hotplug_ = 0;
  }
  timer_.start(0);
}

ConverterPresence::~ConverterPresence() {
  if (usb_ == nullptr) return;
  if (events_.joinable()) {
    stopping_ = true;
    libusb_hotplug_deregister_callback(usb_, hotplug_);  // wakes the event thread
    events_.join();
  }
  libusb_exit(usb_);
}

void ConverterPresence::LookSoon() {
  if (!timer_.isActive() || timer_.remainingTime() > kSoonMilliseconds) timer_.start(kSoonMilliseconds);
}

void ConverterPresence::Look() {
  if (!may_look_()) {
    timer_.start(kSoonMilliseconds);
    return;
  }
  const Presence presence = Examine();
  if (!reported_once_ || presence != reported_) {
    reported_once_ = true;
    reported_ = presence;
    report_(presence);
  }
  // With hotplug the next look waits for an event.
  if (hotplug_ == 0) timer_.start(kPollMilliseconds);
}

ConverterPresence::Seen ConverterPresence::Describe(libusb_device* device, const Place& place, int product_string) {
  if (const auto known = seen_.find(place); known != seen_.end()) return known->second;
  const int bus = std::get<0>(place);
  const int address = std::get<1>(place);
  Seen seen;
  libusb_device_handle* handle = nullptr;
  if (libusb_open(device, &handle) == 0) {
    seen.may_open = true;
    unsigned char text[256];
    const int n = product_string == 0 ? 0
                                      : libusb_get_string_descriptor_ascii(handle, static_cast<uint8_t>(product_string),
                                                                           text, sizeof text);
    if (n > 0) seen.description.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
    libusb_close(handle);
  } else {
    seen.description = KernelDescription(bus, address);
  }
  seen_[place] = seen;
  return seen;
}

Presence ConverterPresence::Examine() {
  if (usb_ == nullptr) return Presence::Unknown;
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(usb_, &list);
  if (count < 0) return Presence::Unknown;
  std::map<Place, Seen> present;
  bool any = false, attached = false, denied = false;
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor descriptor = {};
    if (libusb_get_device_descriptor(list[i], &descriptor) != 0 || descriptor.idVendor != kFtdiVendor ||
        kFtdiProducts.count(descriptor.idProduct) == 0)
      continue;
    const Place place{libusb_get_bus_number(list[i]), libusb_get_device_address(list[i]), descriptor.idProduct};
    const Seen seen = Describe(list[i], place, descriptor.iProduct);
    present[place] = seen;
    any = true;
    attached |= seen.may_open && seen.description == description_;
    // One that may not be opened counts when it has the description, or when none can be read.
    denied |= !seen.may_open && (seen.description.empty() || seen.description == description_);
  }
  libusb_free_device_list(list, 1);
  seen_ = present;  // a device that went is opened again when it comes back
  if (attached) return Presence::Attached;
  if (denied) return Presence::NoPermission;
  return any ? Presence::OtherDescription : Presence::Absent;
}

std::string ConverterPresence::Reason(FT_STATUS status) {
  if (usb_ == nullptr) return "";
  const Presence presence = Examine();
  if (status == FT_DEVICE_NOT_FOUND) return PresenceReason(presence);
  if (status != FT_DEVICE_NOT_OPENED) return "";
  if (presence == Presence::NoPermission) return Tr("Hint", "this user may not open the converter (no permission)");
  if (presence == Presence::Attached)
    return Tr("Hint", "this user may open the converter, so another program probably holds it");
  return PresenceReason(presence);
}
