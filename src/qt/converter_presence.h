// Whether the converter is on USB, kept current while the window is open: the finder's
// hotplug events start a new look where libusb has them; otherwise the bus is looked at
// every two seconds. Each look runs on the GUI thread and reads only the device list, except
// that a device not seen before is opened once to read its description (LibusbFinder);
// while the window's upload runs the bus is left alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QTimer>

#include "ftd2xx_calls.h"
#include "libusb_finder.h"
#include "presence.h"

class ConverterPresence : public QObject {
  Q_OBJECT

 public:
  // report: called with the presence and the converters found at the first look and
  // whenever either changes. may_look: false while USB must be left alone.
  using Report = std::function<void(Presence, const std::vector<AttachedDevice>&)>;
  ConverterPresence(std::string description, Report report, std::function<bool()> may_look, QObject* parent = nullptr);

  // The converters attached now (a look at the bus); holders: also which ones another
  // program holds. Throws std::runtime_error when USB cannot be searched.
  std::vector<AttachedDevice> Converters(bool holders) { return finder_.Find(holders); }

  bool Hotplug() const { return hotplug_; }

  // What the bus says, for the box of a device that could not be found or opened; "" when
  // it adds nothing. Looks at the bus again.
  std::string Reason(FT_STATUS status);

 private slots:
  // A look in a moment: after a hotplug event.
  void LookSoon();

 private:
  void Look();
  Presence Examine();

  std::string description_;
  Report report_;
  std::function<bool()> may_look_;
  QTimer timer_;
  Presence reported_ = Presence::Unknown;
  // The serial numbers and descriptions last reported.
  std::vector<std::pair<std::string, std::string>> reported_converters_;
  bool reported_once_ = false;
  // Last: its hotplug events end before the rest goes.
  LibusbFinder finder_;
  bool hotplug_ = false;
};
