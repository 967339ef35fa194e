// The vendor driver's listing calls, declared by us: its own list of the converters it
// serves. Only zagruzchik-send.exe imports them (beside the six of ftd2xx_calls.h).
#pragma once

#include <cstdint>

#include "ftd2xx_calls.h"

extern "C" {

// An entry's flags: another program (or this one) has the converter open; the driver then
// gives nothing else of it.
enum : uint32_t { FT_FLAGS_OPENED = 1 };

// What FT_GetDeviceInfoDetail's strings take, with the terminating zero.
inline constexpr uint32_t kListedSerialSize = 16;
inline constexpr uint32_t kListedDescriptionSize = 64;

// Makes the driver's list afresh; count: its entries.
FT_STATUS FT_API FT_CreateDeviceInfoList(uint32_t* count);
// The list's entry index (from 0). id: vendor ID << 16 | product ID; serial and description:
// buffers of kListedSerialSize and kListedDescriptionSize bytes.
FT_STATUS FT_API FT_GetDeviceInfoDetail(uint32_t index, uint32_t* flags, uint32_t* type, uint32_t* id,
                                        uint32_t* location, void* serial, void* description, FT_HANDLE* handle);

}  // extern "C"
