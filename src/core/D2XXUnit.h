// The device link: one instance per opened converter. Holds the device handle and the
// baud rate that callers fill in, and reports every non-zero driver status while error
// reporting is on: as a DeviceError, which the front end shows as its error box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ftd2xx_calls.h"

// What a failed operation of the device link reports, where the window shows a box: the
// operation's caption and the driver's status, and the driver's diagnostics of the call.
struct DeviceError {
  std::string operation;
  FT_STATUS status = FT_OK;
  std::vector<std::string> diagnostics;
  // The box's text: "Open_USB_Device_By_Device_Description - Device Not Found...." etc.
  std::string Text() const;
  bool operator==(const DeviceError&) const = default;
};

class D2XXUnit {
 public:
  static constexpr uint32_t DescriptionBufferSize = 50;
  static constexpr uint32_t SerialNumberBufferSize = 50;

  // The text appended to an operation's caption for a driver's status: " - Device Not Found...." etc.
  static std::string DriverStatusText(FT_STATUS status);

  // Error reporting off while alive (the stream's writes, which the transfer checks itself),
  // then back to what it was.
  class ErrorReportSuspended {
   public:
    explicit ErrorReportSuspended(D2XXUnit& unit) : unit_(unit), saved_(unit.ErrorReportEnabled) {
      unit.ErrorReportEnabled = false;
    }
    ~ErrorReportSuspended() { unit_.ErrorReportEnabled = saved_; }
    ErrorReportSuspended(const ErrorReportSuspended&) = delete;
    ErrorReportSuspended& operator=(const ErrorReportSuspended&) = delete;

   private:
    D2XXUnit& unit_;
    bool saved_;
  };

  // The open device's handle; Close_Device clears it.
  FT_HANDLE DeviceHandle = nullptr;
  char DescriptionBuffer[DescriptionBufferSize] = {};
  char SerialNumberBuffer[SerialNumberBufferSize] = {};
  uint32_t BaudRate = 0;
  bool ErrorReportEnabled = true;
  FT_STATUS LastWriteStatus = FT_OK;
  // What Report_Device_Error reported, in order, until TakeDeviceErrors.
  std::vector<DeviceError> DeviceErrors;
  // The driver's diagnostics of the calls that reported no error (a write with reporting
  // off, a close that waited for the chip in vain), in order, until TakeDiagnostics.
  std::vector<std::string> Diagnostics;

  FT_STATUS Open_USB_Device_By_Device_Description(const std::string& description);
  // Opens the converter whose USB serial number is serial (cut to SerialNumberBufferSize - 1).
  FT_STATUS Open_USB_Device_By_Serial_Number(const std::string& serial);
  FT_STATUS Close_Device();
  FT_STATUS Reset_Device();
  FT_STATUS Set_Device_Baud_Rate();
  FT_STATUS Set_Device_Timeouts(uint32_t read_timeout_ms, uint32_t write_timeout_ms);
  // Sends the first count bytes of the caller's out_buffer (one block or section of the
  // stream); returns the count the driver reports as written and keeps the status in
  // LastWriteStatus.
  uint32_t Write_Out_Buffer(const uint8_t* out_buffer, uint32_t count);
  // Adds caption's error with status and the call's diagnostics to DeviceErrors, while
  // reporting is on and status is not FT_OK; else keeps the diagnostics in Diagnostics.
  void Report_Device_Error(const std::string& caption, FT_STATUS status, std::vector<std::string> diagnostics = {});
  void Store_Device_Description(const std::string& description);
  void Store_Device_Serial_Number(const std::string& serial);
  // The errors reported so far, which are then forgotten.
  std::vector<DeviceError> TakeDeviceErrors();
  // The diagnostics kept so far, which are then forgotten.
  std::vector<std::string> TakeDiagnostics();

 private:
  FT_STATUS Checked(const char* caption, FT_STATUS status);
};
