// The device link: the process's one path to the device. Holds the device handle, the
// output buffer and the baud rate that callers fill in, and shows every non-zero driver
// status in an error box while error reporting is on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ftd2xx_calls.h"

namespace D2XXUnit {

constexpr uint32_t OutBufferSize = 32768;
constexpr uint32_t DescriptionBufferSize = 50;

extern FT_HANDLE DeviceHandle;
extern char DescriptionBuffer[DescriptionBufferSize];
extern uint8_t OutBuffer[OutBufferSize];
extern uint32_t BaudRate;
extern bool ErrorReportEnabled;
extern FT_STATUS LastWriteStatus;

// Shows one modal error box (title "Error", error icon, one OK button) and returns when
// the user has closed it. Installed by the front end at start-up; the default prints the
// text on standard error.
using MessageBoxFunction = std::function<void(const std::string& text)>;
void SetMessageBox(MessageBoxFunction show);
void ShowErrorBox(const std::string& text);

// The text appended to an operation's caption for a status: " - Device Not Found...." etc.
std::string StatusText(FT_STATUS status);

FT_STATUS Open_USB_Device_By_Device_Description(const std::string& description);
FT_STATUS Close_Device();
FT_STATUS Reset_Device();
FT_STATUS Set_Device_Baud_Rate();
FT_STATUS Set_Device_Timeouts(uint32_t read_timeout_ms, uint32_t write_timeout_ms);
// Sends the first count bytes of OutBuffer (count <= OutBufferSize); returns the count
// the driver reports as written and keeps the status in LastWriteStatus.
uint32_t Write_Out_Buffer(uint32_t count);
void Report_Device_Error(const std::string& caption, FT_STATUS status);
void Store_Device_Description(const std::string& description);

}  // namespace D2XXUnit
