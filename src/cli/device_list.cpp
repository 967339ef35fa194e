/*
 * Builds the --list output in two forms: an aligned text table with advice, and a JSON array. The
 * text form measures every column over all devices before it writes any row. It then counts the
 * devices by description and access to pick one piece of advice for the wanted description, and
 * adds a permission note on its own. The JSON helpers here also serve the run record, and each
 * device string passes through Printable or PrintableUsbString before it is shown.
 */
#include "device_list.h"

#include <algorithm>
#include <cstdio>

#include "D2XXUnit.h"
#include "choice_texts.h"
#include "printable_text.h"

namespace {

// A device's string as the table shows it; "?" when the device did not give it.
std::string Shown(const std::string& text) { return text.empty() ? "?" : QuotedUsbString(text); }

// Padded to width columns as a terminal shows them.
std::string Padded(std::string text, size_t width) {
  // The min keeps the subtraction from wrapping: text already wider than width comes back
  // unpadded.
  text.append(width - std::min(width, DisplayWidth(text)), ' ');
  return text;
}

const char* AccessKeyword(DeviceAccess access) {
  switch (access) {
    case DeviceAccess::Available: return "available";
    case DeviceAccess::InUse: return "in-use";
    case DeviceAccess::NoPermission: return "no-permission";
    case DeviceAccess::Unplugged: return "unplugged";
    case DeviceAccess::Error: break;
  }
  return "error";
}

// Where a device is plugged in, as the first column shows it: bus and address, else the
// place the finder gave (the vendor driver's location ID), else "-".
std::string PlaceText(const AttachedDevice& device) {
  // A bus of 0 means the finder gave no bus and address.
  if (device.bus == 0) return device.place.empty() ? "-" : Printable(device.place);
  char text[32];
  // Bus 1, address 3 gives "001 003".
  std::snprintf(text, sizeof text, "%03d %03d", device.bus, device.address);
  return text;
}

std::string IdsText(const AttachedDevice& device) {
  if (device.vendor_id == 0 && device.product_id == 0) return "-";
  char text[16];
  // Each ID is four lowercase hex digits, such as "0403:6001": nine characters, the width the
  // table pads this column to.
  std::snprintf(text, sizeof text, "%04x:%04x", device.vendor_id, device.product_id);
  return text;
}

std::string JsonId(uint16_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "\"%04x\"", id);
  // An ID of 0, one the finder did not tell, becomes null rather than "0000".
  return id == 0 ? "null" : text;
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A quote or backslash gets a backslash before it; other bytes, including those of UTF-8
    // sequences, are copied as they are.
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += c == '\n' ? "\\n" : escaped;
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string JsonUsbString(const std::string& text) {
  return text.empty() ? "null" : JsonString(PrintableUsbString(text));
}

std::string JsonNumber(int number) { return number == 0 ? "null" : std::to_string(number); }

std::string JsonPlaceFields(const AttachedDevice& device) {
  return "\"bus\": " + JsonNumber(device.bus) + ", \"address\": " + JsonNumber(device.address) +
         ", \"location\": " + (device.place.empty() ? "null" : JsonString(Printable(device.place)));
}

std::string TooLongToGive(const std::string& what, const std::string& text, uint32_t buffer) {
  // A text fits when it is shorter than buffer, which leaves room for the zero: with a buffer of
  // 64, 63 characters fit and 64 are refused.
  if (text.size() < buffer) return "";
  return "The " + what + " is " + std::to_string(text.size()) + " characters long; the driver takes at most " +
         std::to_string(buffer - 1) + ", so no converter can be opened by it.";
}

std::string DescribeDevices(const std::vector<AttachedDevice>& devices, const std::string& description) {
  if (devices.empty()) {
    return "No FTDI device is attached.\n"
           "Check the cable and that the device is switched on; then run this again.\n";
  }
  // Bus and address where the finder tells them (Linux), else the vendor driver's location.
  const bool by_bus = std::any_of(devices.begin(), devices.end(), [](const AttachedDevice& device) { return device.bus != 0; });
  const std::string place_header = by_bus ? "Bus Addr" : "Location";
  size_t place_width = place_header.size();
  size_t description_width = std::string("Description").size();
  size_t serial_width = std::string("Serial").size();
  for (const AttachedDevice& device : devices) {
    // Each width starts at its header's width and grows to the widest entry, so headers and rows
    // line up.
    place_width = std::max(place_width, PlaceText(device).size());
    description_width = std::max(description_width, DisplayWidth(Shown(device.description)));
    serial_width = std::max(serial_width, DisplayWidth(PrintableUsbString(device.serial)));
  }
  std::string text = Padded(place_header, place_width) + "  ID         " + Padded("Description", description_width) +
                     "  " + Padded("Serial", serial_width) + "  Access\n";
  // A description the driver cannot take opens no converter.
  const std::string too_long = TooLongToGive("description", description, D2XXUnit::DescriptionBufferSize);
  // A description at least as long as the driver's buffer cannot be passed to it.
  const auto givable = [](const std::string& text) { return text.size() < D2XXUnit::DescriptionBufferSize; };
  size_t wanted = 0;
  bool wanted_reachable = false;
  bool wanted_in_use = false;
  bool any_denied = false;
  bool any_unread = false;
  bool any_unread_in_use = false;
  bool any_givable = false;
  bool any_too_long = false;
  for (const AttachedDevice& device : devices) {
    // is_wanted is an exact byte match with the description the program would open.
    const bool is_wanted = device.description == description;
    wanted += is_wanted ? 1 : 0;
    wanted_reachable |= is_wanted && device.access == DeviceAccess::Available;
    wanted_in_use |= is_wanted && device.access == DeviceAccess::InUse;
    any_denied |= device.access == DeviceAccess::NoPermission;
    any_unread |= device.description.empty();
    any_unread_in_use |= device.description.empty() && device.access == DeviceAccess::InUse;
    // any_givable and any_too_long look only at the other devices, the ones the advice tells the
    // user how to choose.
    any_givable |= !is_wanted && !device.description.empty() && givable(device.description);
    any_too_long |= !is_wanted && !givable(device.description);
  }
  for (const AttachedDevice& device : devices) {
    // The marker goes only on the single device the description would open; two matches, or a
    // description too long for the driver, mark none.
    const bool used = wanted == 1 && device.description == description && too_long.empty();
    text += Padded(PlaceText(device), place_width) + "  " + Padded(IdsText(device), 9) + "  " +
            Padded(Shown(device.description), description_width) + "  " +
            Padded(device.serial.empty() ? "-" : PrintableUsbString(device.serial), serial_width) + "  " +
            AccessText(device) + (used ? "  <- used" : "") + "\n";
  }
  text += "\n";
  const std::string quoted = QuotedUsbString(description);
  // Only one piece of advice is given, in this order: description too long, several matches, a
  // reachable match, a match in use, a match that cannot be opened, unreadable descriptions, none
  // matching.
  if (!too_long.empty()) {
    text += too_long + "\nGive the converter's serial number with --serial instead.\n";
  } else if (wanted > 1) {
    // --serial and --all take only converters with a serial number of their own.
    size_t own = 0;
    // A device counts as its own when it has the description and a non-empty serial that no other
    // such device shares. For example, three matches with serials A, A and B give own 1, so 2
    // cannot be told apart.
    for (const AttachedDevice& device : devices) {
      const auto same = std::count_if(devices.begin(), devices.end(), [&](const AttachedDevice& other) {
        return other.description == description && other.serial == device.serial;
      });
      own += device.description == description && !device.serial.empty() && same == 1 ? 1 : 0;
    }
    text += std::to_string(wanted) + " converters have the description " + quoted;
    if (own == wanted) {
      text += ": choose one with --serial SERIAL,\nor send to each of them at once with --all.\n";
    } else {
      text += "; " + std::to_string(wanted - own) +
              " of them cannot be told apart (no serial number,\nor the same as another's): unplug all but one of them" +
              (own > 0 ? ", or choose\none of the others with --serial SERIAL.\n" : ".\n");
    }
  } else if (wanted_reachable) {
    text += "\"<- used\": the device that zagruzchik-send opens by the description " + quoted + ".\n";
  } else if (wanted_in_use) {
    text += "The device with the description " + quoted +
            " is held by another program (another\n"
            "zagruzchik-send, or a program that uses libusb): end that program, then send again.\n";
  } else if (wanted == 1) {
    text += "The device with the description " + quoted + " is attached but cannot be opened.\n";
  } else if (any_unread) {
    // A device with an empty description may hold the wanted one unread; the label named is "in
    // use" if any such device is in use, else "no permission".
    text += "No device whose description could be read has the description " + quoted + ";\na device marked " +
            (any_unread_in_use ? "\"in use\"" : "\"no permission\"") + " may have it.\n";
  } else {
    text += "No device has the description " + quoted + " that zagruzchik-send opens.\n";
    if (any_givable) text += "To send to one of these, give its description with --description.\n";
    if (any_too_long) {
      text += "A description longer than " + std::to_string(D2XXUnit::DescriptionBufferSize - 1) +
              " characters cannot be given: choose that converter with --serial SERIAL.\n";
    }
  }
  // The permission note does not depend on the advice above and follows it whenever any device is
  // denied.
  if (any_denied) {
    text +=
        "This user may not open a device marked \"no permission\": install the udev rule that\n"
        "comes with the program (see the README), then unplug the device and plug it in again.\n";
  }
  return text;
}

std::string DevicesJson(const std::vector<AttachedDevice>& devices) {
  std::string text = "[";
  for (size_t i = 0; i < devices.size(); ++i) {
    const AttachedDevice& device = devices[i];
    // The first object follows "[" on a new line, and each later one is preceded by ",\n".
    text += std::string(i == 0 ? "\n" : ",\n") + "  {\"description\": " + JsonUsbString(device.description) +
            ", \"serial\": " + JsonUsbString(device.serial) + ", " + JsonPlaceFields(device) + ", \"vendor_id\": " + JsonId(device.vendor_id) +
            ", \"product_id\": " + JsonId(device.product_id) + ", \"access\": \"" +
            AccessKeyword(device.access) + "\"}";
  }
  // An empty list prints as "[]".
  return text + (devices.empty() ? "]\n" : "\n]\n");
}
