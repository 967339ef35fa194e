// The six calls of the FTDI driver library that the device link uses, declared by us.
// Which implementation answers them is decided at link time: libftdi1 on Linux,
// the vendor's ftd2xx.dll on Windows, the test double in the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32) && !defined(_WIN64)
#define FT_API __stdcall
#else
#define FT_API
#endif

extern "C" {

typedef void* FT_HANDLE;
typedef uint32_t FT_STATUS;

enum : FT_STATUS {
  FT_OK = 0,
  FT_INVALID_HANDLE = 1,
  FT_DEVICE_NOT_FOUND = 2,
  FT_DEVICE_NOT_OPENED = 3,
  FT_IO_ERROR = 4,
  FT_INSUFFICIENT_RESOURCES = 5,
  FT_INVALID_PARAMETER = 6,
  FT_INVALID_BAUD_RATE = 7,
  FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
  FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
  FT_FAILED_TO_WRITE_DEVICE = 10,
  FT_EEPROM_READ_FAILED = 11,
  FT_EEPROM_WRITE_FAILED = 12,
  FT_EEPROM_ERASE_FAILED = 13,
  FT_EEPROM_NOT_PRESENT = 14,
  FT_EEPROM_NOT_PROGRAMMED = 15,
  FT_INVALID_ARGS = 16,
  FT_NOT_SUPPORTED = 17,
  FT_OTHER_ERROR = 18,
};

// FT_OpenEx flags: the argument is the device's USB serial number or its USB description.
enum : uint32_t { FT_OPEN_BY_SERIAL_NUMBER = 1, FT_OPEN_BY_DESCRIPTION = 2 };

FT_STATUS FT_API FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle);
FT_STATUS FT_API FT_Close(FT_HANDLE handle);
FT_STATUS FT_API FT_ResetDevice(FT_HANDLE handle);
FT_STATUS FT_API FT_SetBaudRate(FT_HANDLE handle, uint32_t baud_rate);
FT_STATUS FT_API FT_SetTimeouts(FT_HANDLE handle, uint32_t read_timeout_ms, uint32_t write_timeout_ms);
FT_STATUS FT_API FT_Write(FT_HANDLE handle, void* buffer, uint32_t bytes_to_write, uint32_t* bytes_written);

// The Linux driver's own call beside the six (the vendor's library has none such, and the
// Windows programs never import it). Its FT_Write returns once the bytes are queued; this
// waits until every queued write has ended, or until the write time-out passed without a
// transfer ending. given_back: the last FT_Write's bytes that it counted and that did not
// reach the chip (to be written again); unsent_before: earlier writes' bytes that they
// counted and that are not on the chip.
FT_STATUS FT_API FTL_WaitWritten(FT_HANDLE handle, uint32_t* given_back, uint32_t* unsent_before);

}  // extern "C"

// The Linux driver's other call of its own: the diagnostic lines of its calls since the last
// take, such as "FT_OpenEx: libftdi: unable to claim usb device ... (-6)" (the reason libftdi
// or libusb gave). It keeps them per open handle, and per calling thread for the calls that
// have no open handle (FT_OpenEx, FT_Close): this takes the calling thread's and, when
// handle is open, the handle's, in that order, and forgets them.
std::vector<std::string> FTL_TakeDiagnostics(FT_HANDLE handle);
