// The command line's exit statuses, and which one a transfer's result gives.
#pragma once

#include <string>

#include "transfer.h"

enum ExitStatus : int {
  kExitSent = 0,             // the whole file and the trailer went out
  kExitFileOrArguments = 1,  // a file error or bad arguments
  kExitDeviceSetup = 2,      // the device could not be found, opened or set up; nothing was sent
  kExitStreamCut = 3,        // a write to the device failed; the stream was cut there
  kExitHungUp = 129,         // SIGHUP (the console closed) ended the data early; the trailer went out
  kExitStopped = 130,        // SIGINT or SIGTERM (Ctrl-C) ended the data early; the trailer went out
};

// hung_up: the stop came from a closed terminal (or console), not from Ctrl-C.
ExitStatus ExitStatusFor(TransferResult result, bool hung_up);

// A status that says the user stopped the run.
inline bool IsStop(int status) { return status == kExitHungUp || status == kExitStopped; }

// The table of statuses as --help and the manual page show it.
std::string ExitStatusHelp();
