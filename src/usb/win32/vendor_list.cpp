/*
 * Turns the vendor driver's own list into AttachedDevice records. The list is made afresh and each
 * entry is read by index. Entries gone meanwhile are skipped, and any other failing status throws.
 * The packed ID is split into vendor and product IDs, and a nonzero location becomes hex text. An
 * entry held open is marked InUse and keeps empty strings.
 */
#include "vendor_list.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "ftd2xx_listing.h"

namespace {

// A string the driver wrote into a buffer of size bytes, up to its zero.
std::string Listed(const char* buffer, size_t size) {
  // Stops at size when the driver filled the buffer without a zero, so reading never passes its
  // end.
  size_t length = 0;
  while (length < size && buffer[length] != '\0') ++length;
  return std::string(buffer, length);
}

std::runtime_error ListFailed(const char* call, FT_STATUS status) {
  return std::runtime_error(std::string("cannot search USB: FTDI's driver answered ") + call + " with status " +
                            std::to_string(status));
}

}  // namespace

std::vector<AttachedDevice> VendorListConverters() {
  uint32_t count = 0;
  if (const FT_STATUS status = FT_CreateDeviceInfoList(&count); status != FT_OK) {
    throw ListFailed("FT_CreateDeviceInfoList", status);
  }
  std::vector<AttachedDevice> converters;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t flags = 0, type = 0, id = 0, location = 0;
    char serial[kListedSerialSize] = {};
    char description[kListedDescriptionSize] = {};
    FT_HANDLE handle = nullptr;
    const FT_STATUS status = FT_GetDeviceInfoDetail(i, &flags, &type, &id, &location, serial, description, &handle);
    // An entry that went since the list was made.
    if (status == FT_DEVICE_NOT_FOUND) continue;
    if (status != FT_OK) throw ListFailed("FT_GetDeviceInfoDetail", status);
    AttachedDevice converter;
    // Example: id 0x04036001 splits into vendor 0x0403 (the high half) and product 0x6001 (the low
    // half).
    converter.vendor_id = static_cast<uint16_t>(id >> 16);
    converter.product_id = static_cast<uint16_t>(id & 0xFFFF);
    if (location != 0) {
      char place[16];
      // At least four hex digits, zero-padded: location 0x21 becomes "0x0021". The 16 bytes hold
      // the prefix, up to eight digits and the NUL.
      std::snprintf(place, sizeof place, "0x%04X", static_cast<unsigned>(location));
      converter.place = place;
    }
    if ((flags & FT_FLAGS_OPENED) != 0) {
      converter.access = DeviceAccess::InUse;
    } else {
      converter.description = Listed(description, sizeof description);
      converter.serial = Listed(serial, sizeof serial);
    }
    converters.push_back(converter);
  }
  return converters;
}

// Each call gives the caller a new VendorListFinder to own.
std::unique_ptr<ConverterFinder> PlatformConverterFinder() { return std::make_unique<VendorListFinder>(); }
