// The texts of a transfer's faults, rendered from its records in the user's language: the
// device box's (and the command line's) text of a fault, a file error's consequence, the
// warning of a file that was sent but not closed. The driver's caption of a failed write
// ("FT_Write - General IO Error...") and the file layer's own texts stay as they are.
#pragma once

#include <string>

#include "transfer.h"

std::string FaultText(const TransferFault& fault);
// "The device received an incomplete file: 40000 of 100000 bytes, then the closing zero bytes"
std::string IncompleteFileText(const IncompleteFile& incomplete);
// The error's text, a full stop, and what the device received on a line of its own when the
// stream had begun.
std::string FileErrorBoxText(const TransferFileError& error);
std::string WarningText(const TransferWarning& warning);
