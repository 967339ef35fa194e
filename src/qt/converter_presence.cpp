#include "converter_presence.h"

#include <stdexcept>

#include "error_hints.h"

namespace {

constexpr int kPollMilliseconds = 2000;
// After a hotplug event, or once an upload has let go of the device.
constexpr int kSoonMilliseconds = 300;

}  // namespace

ConverterPresence::ConverterPresence(std::string description, Report report, std::function<bool()> may_look,
                                     QObject* parent)
    : QObject(parent), description_(std::move(description)), report_(std::move(report)), may_look_(std::move(may_look)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &ConverterPresence::Look);
  // On libusb's event thread: the look itself runs on the GUI thread.
  hotplug_ = finder_.WatchHotplug([this] { QMetaObject::invokeMethod(this, "LookSoon", Qt::QueuedConnection); });
  timer_.start(0);
}

void ConverterPresence::LookSoon() {
  if (!timer_.isActive() || timer_.remainingTime() > kSoonMilliseconds) timer_.start(kSoonMilliseconds);
}

void ConverterPresence::Look() {
  if (!may_look_()) {
    timer_.start(kSoonMilliseconds);
    return;
  }
  std::vector<AttachedDevice> converters;
  Presence presence = Presence::Unknown;
  try {
    converters = finder_.Find(false);
    presence = PresenceOf(converters, description_);
  } catch (const std::runtime_error&) {
  }
  std::vector<std::pair<std::string, std::string>> seen;
  for (const AttachedDevice& converter : converters) seen.emplace_back(converter.serial, converter.description);
  if (!reported_once_ || presence != reported_ || seen != reported_converters_) {
    reported_once_ = true;
    reported_ = presence;
    reported_converters_ = seen;
    report_(presence, converters);
  }
  // With hotplug the next look waits for an event.
  if (!hotplug_) timer_.start(kPollMilliseconds);
}

Presence ConverterPresence::Examine() {
  return PresenceFound([this] { return finder_.Find(false); }, description_);
}

std::string ConverterPresence::Reason(FT_STATUS status) { return DeviceBoxReason(status, Examine()); }
