// A stand-in of the device tree's list for the Windows program's tests under Wine, whose
// device tree lists no USB devices: the converters come from the environment.
//
//   ZAGRUZCHIK_STANDIN_CONVERTERS  SERIAL or SERIAL=DESCRIPTION, separated by commas (the
//                                  description "USB <-> Serial" when none is given); the
//                                  first at Port_#0001.Hub_#0001, the next at Port_#0002 ...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "device_tree.h"

std::vector<AttachedDevice> DeviceTreeConverters() {
  std::vector<AttachedDevice> converters;
  const char* value = std::getenv("ZAGRUZCHIK_STANDIN_CONVERTERS");
  const std::string text = value != nullptr ? value : "";
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    const size_t equals = item.find('=');
    AttachedDevice converter;
    converter.vendor_id = 0x0403;
    converter.product_id = 0x6001;
    converter.serial = item.substr(0, equals);
    converter.description = equals == std::string::npos ? "USB <-> Serial" : item.substr(equals + 1);
    char place[32];
    std::snprintf(place, sizeof place, "Port_#%04u.Hub_#0001", static_cast<unsigned>(converters.size() + 1));
    converter.place = place;
    converters.push_back(converter);
    start = end + 1;
  }
  return converters;
}
