/*
 * Tests each converter with a serial number of its own by opening it with FT_OpenEx and closing it
 * at once. When it will not open, the driver's status and the access it implies are stored in the
 * AttachedDevice.
 */
#include "held_converters.h"

#include <string>

#include "converter_choice.h"
#include "ftd2xx_calls.h"
#include "status_area_texts.h"

void MarkHeldConverters(std::vector<AttachedDevice>& converters) {
  for (AttachedDevice& converter : converters) {
    // Opening by a serial number that two share might reach either.
    if (!ConverterChoosable(converter, converters)) continue;
    // A copy, since FT_OpenEx takes a non-const pointer.
    std::string serial = converter.serial;
    FT_HANDLE handle = nullptr;
    const FT_STATUS opened = FT_OpenEx(serial.data(), FT_OPEN_BY_SERIAL_NUMBER, &handle);
    if (opened == FT_OK) {
      FT_Close(handle);
      continue;
    }
    converter.error = static_cast<int>(opened);
    converter.access = opened == FT_DEVICE_NOT_OPENED  ? DeviceAccess::InUse
                       : opened == FT_DEVICE_NOT_FOUND ? DeviceAccess::Unplugged
                                                       : DeviceAccess::Error;
  }
}
