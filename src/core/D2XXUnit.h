// The device link: the process's one path to the device. Holds the device handle and the
// baud rate that callers fill in, and shows every non-zero driver status in an error box
// while error reporting is on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ftd2xx_calls.h"

namespace D2XXUnit {

constexpr uint32_t DescriptionBufferSize = 50;
constexpr uint32_t SerialNumberBufferSize = 50;

// The open device's handle; Close_Device clears it.
extern FT_HANDLE DeviceHandle;
extern char DescriptionBuffer[DescriptionBufferSize];
extern char SerialNumberBuffer[SerialNumberBufferSize];
extern uint32_t BaudRate;
extern bool ErrorReportEnabled;
extern FT_STATUS LastWriteStatus;

// Error reporting off while alive (the stream's writes, which the transfer checks itself),
// then back to what it was.
class ErrorReportSuspended {
 public:
  ErrorReportSuspended() : saved_(ErrorReportEnabled) { ErrorReportEnabled = false; }
  ~ErrorReportSuspended() { ErrorReportEnabled = saved_; }
  ErrorReportSuspended(const ErrorReportSuspended&) = delete;
  ErrorReportSuspended& operator=(const ErrorReportSuspended&) = delete;

 private:
  bool saved_;
};

// Shows one modal error box (title "Error", error icon, one OK button) and returns when
// the user has closed it; status: the driver's status the box is about. Installed by the
// front end at start-up; the default prints the text on standard error. Report_Device_Error
// shows its boxes through it.
using MessageBoxFunction = std::function<void(const std::string& text, FT_STATUS status)>;
void SetMessageBox(MessageBoxFunction show);

// The text appended to an operation's caption for a driver's status: " - Device Not Found...." etc.
std::string DriverStatusText(FT_STATUS status);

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
void Report_Device_Error(const std::string& caption, FT_STATUS status);
void Store_Device_Description(const std::string& description);
void Store_Device_Serial_Number(const std::string& serial);

}  // namespace D2XXUnit
