// Which USB devices are FTDI converters: FTDI's vendor ID and the product IDs of its
// USB-serial chips. The one list of them; libftdi1 looks for the same five by default, and
// the udev rule (packaging/linux/70-zagruzchik-ftdi.rules) gives access to the same five,
// which a test holds it to.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

inline constexpr uint16_t kFtdiVendorId = 0x0403;
// FT232R/FT245R, FT2232, FT4232H, FT232H, FT-X.
inline constexpr std::array<uint16_t, 5> kFtdiProductIds = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};

inline bool IsFtdiConverter(uint16_t vendor_id, uint16_t product_id) {
  return vendor_id == kFtdiVendorId &&
         std::find(kFtdiProductIds.begin(), kFtdiProductIds.end(), product_id) != kFtdiProductIds.end();
}
