/*
 * D2XXUnit wraps the D2XX calls so that each status goes through Checked, which takes the driver's
 * diagnostics for the handle and passes both to Report_Device_Error. A failing status with
 * reporting on becomes a DeviceErrors entry carrying its diagnostics; any other status only adds
 * its diagnostics to Diagnostics. Callers drain both lists with the Take methods, and the open
 * calls first copy their argument into the fixed buffers the driver reads.
 */
#include "D2XXUnit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "driver_diagnostics.h"

namespace {

// text cut to size - 1 bytes and terminated, as the driver takes it.
void Store(char* buffer, size_t size, const std::string& text) {
  // size must be at least one: with size 16 a 20-byte text keeps 15 bytes plus the terminator.
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

}  // namespace

// For FT_OK the status text is empty, so the text is just the operation's name.
std::string DeviceError::Text() const { return operation + D2XXUnit::DriverStatusText(status); }

FT_STATUS D2XXUnit::Checked(const char* caption, FT_STATUS status) {
  Report_Device_Error(caption, status, TakeDriverDiagnostics(DeviceHandle));
  return status;
}

// std::exchange hands over the list and leaves it empty, so each entry is taken once.
std::vector<DeviceError> D2XXUnit::TakeDeviceErrors() { return std::exchange(DeviceErrors, {}); }

std::vector<std::string> D2XXUnit::TakeDiagnostics() { return std::exchange(Diagnostics, {}); }

std::string D2XXUnit::DriverStatusText(FT_STATUS status) {
  switch (status) {
    case FT_OK: return "";
    case FT_INVALID_HANDLE: return " - Invalid Handle...";
    case FT_DEVICE_NOT_FOUND: return " - Device Not Found....";
    case FT_DEVICE_NOT_OPENED: return " - Device Not Opened...";
    case FT_IO_ERROR: return " - General IO Error...";
    case FT_INSUFFICIENT_RESOURCES: return " - Insufficient Resources...";
    case FT_INVALID_PARAMETER: return " - Invalid Parameter ...";
    default: break;
  }
  // Indexed by status minus FT_INVALID_BAUD_RATE, so the twelve entries must follow the driver's
  // order from FT_INVALID_BAUD_RATE to FT_OTHER_ERROR; FT_INVALID_BAUD_RATE itself gives " -
  // Invalid Baud Rate (status N)...".
  static const char* const kLaterTexts[] = {
      "Invalid Baud Rate",        "Device Not Opened For Erase", "Device Not Opened For Write",
      "Failed To Write Device",   "EEPROM Read Failed",          "EEPROM Write Failed",
      "EEPROM Erase Failed",      "EEPROM Not Present",          "EEPROM Not Programmed",
      "Invalid Arguments",        "Not Supported",               "Other Error",
  };
  const std::string number = std::to_string(status);
  if (status >= FT_INVALID_BAUD_RATE && status <= FT_OTHER_ERROR) {
    return std::string(" - ") + kLaterTexts[status - FT_INVALID_BAUD_RATE] + " (status " + number + ")...";
  }
  return " - Unknown Status " + number + "...";
}

void D2XXUnit::Store_Device_Description(const std::string& description) {
  Store(DescriptionBuffer, DescriptionBufferSize, description);
}

void D2XXUnit::Store_Device_Serial_Number(const std::string& serial) { Store(SerialNumberBuffer, SerialNumberBufferSize, serial); }

FT_STATUS D2XXUnit::Open_USB_Device_By_Device_Description(const std::string& description) {
  Store_Device_Description(description);
  return Checked("Open_USB_Device_By_Device_Description",
                 FT_OpenEx(DescriptionBuffer, FT_OPEN_BY_DESCRIPTION, &DeviceHandle));
}

FT_STATUS D2XXUnit::Open_USB_Device_By_Serial_Number(const std::string& serial) {
  Store_Device_Serial_Number(serial);
  return Checked("Open_USB_Device_By_Serial_Number",
                 FT_OpenEx(SerialNumberBuffer, FT_OPEN_BY_SERIAL_NUMBER, &DeviceHandle));
}

FT_STATUS D2XXUnit::Close_Device() {
  const FT_STATUS status = FT_Close(DeviceHandle);
  // Whatever the driver says, the handle is spent.
  DeviceHandle = nullptr;
  return Checked("FT_Close", status);
}

FT_STATUS D2XXUnit::Reset_Device() { return Checked("FT_ResetDevice", FT_ResetDevice(DeviceHandle)); }

FT_STATUS D2XXUnit::Set_Device_Baud_Rate() {
  return Checked("FT_SetBaudRate", FT_SetBaudRate(DeviceHandle, BaudRate));
}

FT_STATUS D2XXUnit::Set_Device_Timeouts(uint32_t read_timeout_ms, uint32_t write_timeout_ms) {
  return Checked("FT_SetTimeouts", FT_SetTimeouts(DeviceHandle, read_timeout_ms, write_timeout_ms));
}

uint32_t D2XXUnit::Write_Out_Buffer(const uint8_t* out_buffer, uint32_t count) {
  // A driver that fails without storing a count has written nothing.
  uint32_t written = 0;
  // The driver's declaration takes a non-const buffer; it only reads it.
  LastWriteStatus = FT_Write(DeviceHandle, const_cast<uint8_t*>(out_buffer), count, &written);
  // The status stays in LastWriteStatus because the return value is only the count, which cannot
  // tell a failure from a short write.
  Checked("FT_Write", LastWriteStatus);
  return written;
}

void D2XXUnit::Report_Device_Error(const std::string& caption, FT_STATUS status, std::vector<std::string> diagnostics) {
  // With reporting off, a failing status is not recorded, but its diagnostics are kept like those
  // of a success.
  if (!ErrorReportEnabled || status == FT_OK) {
    for (std::string& line : diagnostics) Diagnostics.push_back(std::move(line));
    return;
  }
  DeviceErrors.push_back({caption, status, std::move(diagnostics)});
}
