// An attached converter as a finder lists it: its serial number and description, the rest as
// the record's defaults.
#pragma once

#include "attached_device.h"

inline AttachedDevice Converter(const char* serial, const char* description = "USB <-> Serial") {
  AttachedDevice converter;
  converter.serial = serial;
  converter.description = description;
  return converter;
}
