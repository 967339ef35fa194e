#include "device_choice.h"

#include <algorithm>
#include <stdexcept>

#include "converter_choice.h"
#include "exit_status.h"
#include "printable_text.h"

namespace {

// Where the converter is, as the finder tells it: "at bus 1 address 9" (libusb), "at location
// 0x1234" (the vendor driver), or, for one the vendor driver tells nothing of, who has it.
std::string Where(const AttachedDevice& device) {
  if (device.bus != 0) return "at bus " + std::to_string(device.bus) + " address " + std::to_string(device.address);
  if (!device.place.empty()) return "at location " + Printable(device.place);
  return device.access == DeviceAccess::InUse ? "that another program holds" : "of unknown place";
}

DeviceChoice Refused(std::string text) {
  DeviceChoice choice;
  choice.refusal = std::move(text);
  choice.status = kExitDeviceSetup;
  return choice;
}

std::string SerialList(const std::vector<AttachedDevice>& devices) {
  std::string list;
  for (const AttachedDevice& device : devices) {
    list += (list.empty() ? "" : ", ") + (device.serial.empty() ? "one without a serial number " + Where(device)
                                                                : PrintableUsbString(device.serial));
  }
  return list;
}

// Whether one of the converters has a serial number of its own, which --serial can give.
bool OneApart(const std::vector<AttachedDevice>& matching) {
  return std::any_of(matching.begin(), matching.end(),
                     [&](const AttachedDevice& device) { return ConverterChoosable(device, matching); });
}

// Why the converters with the description cannot each be opened on their own (what --all
// would refuse), or "".
std::string Untold(const std::vector<AttachedDevice>& matching) {
  if (matching.size() < 2) return "";
  const bool others = OneApart(matching);
  const std::string what_to_do =
      others ? "Unplug all but one of them, or give the serial numbers of the others with --serial."
             : "Unplug all but one of them.";
  for (const AttachedDevice& device : matching) {
    if (device.serial.empty()) {
      return "the converter " + Where(device) + " has no serial number, so it cannot be opened on its own.\n" +
             (others ? "Unplug it, or give the serial numbers of the others with --serial."
                     : "Unplug all but one of them.");
    }
    if (const size_t twins = WithSerialNumber(matching, device.serial); twins > 1) {
      return std::to_string(twins) + " converters have the serial number " +
             PrintableUsbString(device.serial) + ", so they cannot be told apart.\n" + what_to_do;
    }
  }
  return "";
}

DeviceChoice BySerialNumbers(const SendOptions& options, const DeviceFinder& find) {
  DeviceChoice choice;
  std::vector<AttachedDevice> attached;
  // A converter that is not found is left to the driver, which says so.
  if (find) {
    try {
      attached = find(false);
    } catch (const std::runtime_error&) {
    }
  }
  for (const std::string& serial : options.serials) {
    // Opening by a serial number that two have might reach either.
    if (const size_t twins = WithSerialNumber(attached, serial); twins > 1) {
      return Refused(std::to_string(twins) + " converters have the serial number " + PrintableUsbString(serial) +
                     ", so they cannot be told apart.\nUnplug all but one of them.");
    }
    // The description is checked only when it was given.
    for (const AttachedDevice& device : attached) {
      if (!options.description_given) break;
      if (device.serial != serial || device.description.empty() || device.description == options.description) {
        continue;
      }
      return Refused("The converter with the serial number " + PrintableUsbString(serial) + " has the description " +
                     QuotedUsbString(device.description) + ", not " + QuotedUsbString(options.description) +
                     ".\nGive its serial number alone, or the description it has.");
    }
    choice.devices.push_back({serial, options.description});
  }
  return choice;
}

// Why a converter whose description could not be read gets nothing from --all.
MissedDevice Missed(const AttachedDevice& device, const std::string& description) {
  MissedDevice missed;
  missed.name = "the converter " + Where(device);
  const bool denied = device.access == DeviceAccess::NoPermission;
  missed.reason = "--all: " + missed.name + " gets nothing: " +
                  (denied ? "this user may not open it" : "it cannot be opened (" + AccessText(device) + ")") +
                  ", so whether it has the description " + QuotedUsbString(description) + " is not known.\n" +
                  (denied ? "Install the udev rule that comes with the program (see the README), then unplug the "
                            "converter and plug it in again."
                          : "'zagruzchik-send --list' shows it.");
  return missed;
}

DeviceChoice EveryOne(const SendOptions& options, const DeviceFinder& find) {
  std::vector<AttachedDevice> attached;
  try {
    attached = find(false);
  } catch (const std::runtime_error& e) {
    return Refused(std::string("--all: ") + e.what() + ".");
  }
  const std::vector<AttachedDevice> matching = WithDescription(attached, options.description);
  std::vector<MissedDevice> missed;
  for (const AttachedDevice& device : attached) {
    if (device.description.empty() && device.access != DeviceAccess::Available) {
      missed.push_back(Missed(device, options.description));
    }
  }
  if (matching.empty()) {
    DeviceChoice choice =
        Refused("--all: no attached converter has the description " + QuotedUsbString(options.description) +
                ".\n'zagruzchik-send --list' shows the descriptions of those attached.");
    choice.missed = missed;
    return choice;
  }
  DeviceChoice choice;
  choice.missed = missed;
  // One alone needs no serial number: without one, it is opened by the description.
  if (matching.size() == 1) {
    choice.devices.push_back({matching[0].serial, options.description});
    return choice;
  }
  if (const std::string untold = Untold(matching); !untold.empty()) return Refused("--all: " + untold);
  for (const AttachedDevice& device : matching) {
    choice.devices.push_back({device.serial, options.description});
  }
  return choice;
}

}  // namespace

DeviceChoice ChooseDevices(const SendOptions& options, const DeviceFinder& find) {
  if (!options.serials.empty()) return BySerialNumbers(options, find);
  if (options.all) return EveryOne(options, find);
  if (find) {
    std::vector<AttachedDevice> matching;
    try {
      matching = WithDescription(find(false), options.description);
    } catch (const std::runtime_error&) {
      // Opening by the description says what is wrong.
    }
    if (matching.size() > 1) {
      // --all only where it would send to each of them, --serial only where one can be told apart.
      const std::string what_to_do =
          Untold(matching).empty() ? "Choose one with --serial SERIAL, or send to each of them at once with --all."
          : OneApart(matching)     ? "Choose one with --serial SERIAL."
                                   : "Unplug all but one of them.";
      return Refused(std::to_string(matching.size()) + " converters have the description " +
                     QuotedUsbString(options.description) + ": " + SerialList(matching) + ".\n" + what_to_do);
    }
  }
  DeviceChoice choice;
  choice.devices.push_back({"", options.description});
  return choice;
}
