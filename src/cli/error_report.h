// Errors on standard error, each line prefixed with the program's name, with a hint where
// one helps; control characters in them are escaped.
#pragma once

#include <string>

#include "ftd2xx_calls.h"

// Prints each line of text as "zagruzchik-send: " + context + the line.
void PrintLines(const std::string& text, const std::string& context = "");

// Prints text, then the hint for the driver's status if there is one, in lines of a
// terminal's width.
void PrintError(const std::string& text, FT_STATUS status = FT_OK, bool by_serial = false,
                const std::string& context = "");

// Prints text as a warning: something went wrong that did not keep the file from the device.
void PrintWarning(const std::string& text, const std::string& context = "");

// What to try after a device link error with the driver's status, as one paragraph, or
// empty (error_hints.h). by_serial: the converter was to be opened by its serial number.
std::string HintFor(FT_STATUS status, bool by_serial);
