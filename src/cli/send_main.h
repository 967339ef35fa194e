// zagruzchik-send as a function: what main runs, and what the tests call.
#pragma once

#include <string>

#include "device_choice.h"
#include "standard_streams.h"

// What the program takes from the platform and the driver it is linked with.
struct SendEnvironment {
  // The attached FTDI converters; empty where they cannot be listed (then there is no
  // --list, and no --all).
  DeviceFinder find_devices;
  // Sends the driver's diagnostics to the given function, or drops them for nullptr;
  // nullptr where the driver has none to give.
  void (*route_diagnostics)(void (*sink)(const std::string& line)) = nullptr;
  // The standard streams that were closed when the program started (and are now open on
  // nothing): what is written to one of them is lost.
  ClosedStandardStreams closed_streams;
};

// Parses the arguments (UTF-8), sends the files (or lists the devices) and returns the exit
// status.
int SendMain(int argc, const char* const* argv, const SendEnvironment& environment);
