// The command line's exit statuses, and which one a transfer's result gives.
#pragma once

#include "transfer.h"

enum ExitStatus : int {
  kExitSent = 0,             // the whole file and the trailer went out
  kExitFileOrArguments = 1,  // a file error or bad arguments
  kExitDeviceSetup = 2,      // the device could not be found, opened or set up; nothing was sent
  kExitStreamCut = 3,        // a write to the device failed; the stream was cut there
  kExitHungUp = 129,         // SIGHUP ended the data early; the trailer went out
  kExitStopped = 130,        // SIGINT or SIGTERM ended the data early; the trailer went out
};

// stop_signal: the signal that stopped the transfer, or 0.
ExitStatus ExitStatusFor(TransferResult result, int stop_signal);

// The table of statuses as --help and the manual page show it.
extern const char* const kExitStatusHelp;
