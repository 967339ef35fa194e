// Errors on standard error, each line prefixed with the program's name, with a hint where
// one helps; control characters in them are escaped.
#pragma once

#include <string>

#include "ftd2xx_calls.h"
#include "progress_line.h"

// Prints text, then the hint for the driver's status if there is one (error_hints.h).
void PrintError(const std::string& text, FT_STATUS status = FT_OK);

// Prints text as a warning: something went wrong that did not keep the file from the device.
void PrintWarning(const std::string& text);

// While alive, the device link's error boxes are printed by PrintError, after the progress
// line has been erased.
class ErrorBoxPrinter {
 public:
  explicit ErrorBoxPrinter(ProgressLine& progress);
  ~ErrorBoxPrinter();
  ErrorBoxPrinter(const ErrorBoxPrinter&) = delete;
  ErrorBoxPrinter& operator=(const ErrorBoxPrinter&) = delete;
};
