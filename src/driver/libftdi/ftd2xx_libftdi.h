// What the libftdi1 layer offers besides the six calls: where its diagnostics go.
#pragma once

#include <string>

// Receives one line of the driver's diagnostics, such as "FT_OpenEx: libftdi: unable to
// claim usb device ... (-6)": the reason libftdi or libusb gave for a failed call.
using DriverDiagnosticsSink = void (*)(const std::string& line);

// Sends the diagnostics to sink from now on; nullptr drops them. Until this is called they
// are printed on standard error after the program's name.
void SetDriverDiagnosticsSink(DriverDiagnosticsSink sink);
