// zagruzchik-send as a function: what main runs, and what the tests call.
#pragma once

#include <string>
#include <vector>

#include "device_choice.h"
#include "send_run.h"
#include "standard_streams.h"

// Several converters at once: every one gets the run's files.
struct ParallelRun {
  RunPlan plan;                       // the files; its device is each of devices in turn
  std::vector<ChosenDevice> devices;  // by serial number; two or more unless some were missed
  std::vector<std::string> missed;    // converters that may have the description and get nothing
  bool show_progress = false;         // standard error is a terminal and not --quiet
};

// What the program takes from the platform and the driver it is linked with.
struct SendEnvironment {
  // The attached FTDI converters; empty where they cannot be listed (then there is no
  // --list, and no --all).
  DeviceFinder find_devices;
  // The standard streams that were closed when the program started (and are now open on
  // nothing): what is written to one of them is lost.
  ClosedStandardStreams closed_streams;
};

// Parses the arguments (UTF-8), sends the files (or lists the devices) and returns the exit
// status.
int SendMain(int argc, const char* const* argv, const SendEnvironment& environment);
