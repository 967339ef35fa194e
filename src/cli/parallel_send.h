// Several converters at once (Linux): one child process per converter, since the device
// link is the process's one device. Each child runs the files to its converter as a run to
// one converter does and reports through a pipe; this process shows every converter's
// progress on a line of its own, passes stop signals on, and says what each one got.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "send_run.h"

struct ParallelRun {
  RunPlan plan;                       // the files; its device is each of devices in turn
  std::vector<ChosenDevice> devices;  // by serial number; two or more unless some were missed
  std::vector<std::string> missed;    // converters that may have the description and get nothing
  bool show_progress = false;         // standard error is a terminal and not --quiet
  // Called in each child with the report its driver diagnostics go to (--verbose).
  std::function<void(RunReport& report)> attach_diagnostics;
};

// Returns the highest exit status of the converters. transfer_active: the flag that the
// caller's StopSignals clears; each child clears its own copy.
int SendInParallel(const ParallelRun& run, std::atomic<bool>& transfer_active);
