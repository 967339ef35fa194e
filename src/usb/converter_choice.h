// The rules of choosing among attached converters, one copy for the windows and
// zagruzchik-send: a converter is opened by its description or by its serial number, and two
// with the same serial number cannot be told apart, since opening by it might reach either.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "attached_device.h"

// The converters among listed that have the description, in their order.
std::vector<AttachedDevice> WithDescription(const std::vector<AttachedDevice>& listed, std::string_view description);

// How many of the converters listed have the serial number.
size_t WithSerialNumber(const std::vector<AttachedDevice>& listed, std::string_view serial);

// A converter can be chosen: it has a serial number of its own among those listed.
bool ConverterChoosable(const AttachedDevice& converter, const std::vector<AttachedDevice>& listed);
