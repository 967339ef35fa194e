// What the platform's driver does with a write after the call: the Linux driver queues it,
// the vendor's driver has sent it to the chip when FT_Write returns.
#pragma once

#include <cstdint>

#include "ftd2xx_calls.h"

struct WrittenState {
  FT_STATUS status = FT_OK;
  // The last write's counted bytes that did not reach the chip, and earlier writes' ones.
  uint32_t given_back = 0;
  uint32_t unsent_before = 0;
};

// Waits until the device's writes have reached the chip or failed.
WrittenState WaitWritten(FT_HANDLE handle);

// After the closing zero bytes, before the device is closed: lets the chip send what it
// holds, where the driver's close does not wait for that itself.
void LetTheChipEmpty();
