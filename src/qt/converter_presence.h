// Whether the converter is on USB, kept current while the window is open. libusb's hotplug
// events start a new look where libusb has them; otherwise the bus is looked at every two
// seconds. Each look runs on the GUI thread and reads only the device list, except that a
// device not seen before is opened once to read its description; while the window's
// upload runs the bus is left alone.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>

#include <QObject>
#include <QTimer>

#include "ftd2xx_calls.h"
#include "status_area_texts.h"

struct libusb_context;

class ConverterPresence : public QObject {
  Q_OBJECT

 public:
  // report: called with the presence at the first look and whenever it changes. may_look:
  // false while USB must be left alone.
  ConverterPresence(std::string description, std::function<void(Presence)> report, std::function<bool()> may_look,
                    QObject* parent = nullptr);
  ~ConverterPresence() override;
  ConverterPresence(const ConverterPresence&) = delete;
  ConverterPresence& operator=(const ConverterPresence&) = delete;

  bool Hotplug() const { return hotplug_ != 0; }

  // What the bus says, for the box of a device that could not be found or opened; "" when
  // it adds nothing. Looks at the bus again.
  std::string Reason(FT_STATUS status);

 private slots:
  // A look in a moment: after a hotplug event.
  void LookSoon();

 private:
  struct Seen {
    std::string description;  // "" when it cannot be read
    bool may_open = false;
  };
  using Place = std::tuple<int, int, int>;  // bus, address, FTDI product ID

  void Look();
  Presence Examine();
  // From the last look, or by opening the device once; product_string: its descriptor's index.
  Seen Describe(struct libusb_device* device, const Place& place, int product_string);

  std::string description_;
  std::function<void(Presence)> report_;
  std::function<bool()> may_look_;
  libusb_context* usb_ = nullptr;
  int hotplug_ = 0;  // the callback's handle; 0 without hotplug
  std::atomic<bool> stopping_{false};
  std::thread events_;
  QTimer timer_;
  std::map<Place, Seen> seen_;
  Presence reported_ = Presence::Unknown;
  bool reported_once_ = false;
};
