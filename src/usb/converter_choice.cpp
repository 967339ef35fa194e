#include "converter_choice.h"

#include <algorithm>

std::vector<AttachedDevice> WithDescription(const std::vector<AttachedDevice>& listed, std::string_view description) {
  std::vector<AttachedDevice> matching;
  for (const AttachedDevice& device : listed) {
    if (device.description == description) matching.push_back(device);
  }
  return matching;
}

size_t WithSerialNumber(const std::vector<AttachedDevice>& listed, std::string_view serial) {
  return static_cast<size_t>(
      std::count_if(listed.begin(), listed.end(), [&](const AttachedDevice& device) { return device.serial == serial; }));
}

bool ConverterChoosable(const AttachedDevice& converter, const std::vector<AttachedDevice>& listed) {
  return !converter.serial.empty() && WithSerialNumber(listed, converter.serial) == 1;
}
