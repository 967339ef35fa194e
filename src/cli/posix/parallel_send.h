// Several converters at once (Linux): one child process per converter, since the device
// link is the process's one device. Each child runs the files to its converter as a run to
// one converter does and reports through a pipe; this process shows every converter's
// progress on a line of its own, passes stop signals on, and says what each one got.
#pragma once

#include <atomic>

#include "send_main.h"

// Returns the highest exit status of the converters; refuses more than kMostForwards. transfer_active: the flag that the
// caller's StopSignals clears; each child clears its own copy.
int SendInParallel(const ParallelRun& run, std::atomic<bool>& transfer_active);
