// Several converters at once: one process per converter, since the device link is the
// process's one device. Each runs the files to its converter as a run to one converter does
// and reports through a pipe (run_records); this process shows every converter's progress on
// a line of its own (converter_board), passes stop requests on, and says what each one got.
// On Linux the processes are forks of this one, on Windows this program started again with
// one --serial. Defined in posix/ and win32/.
#pragma once

#include <atomic>

#include "send_main.h"

// Returns the highest exit status of the converters (Linux refuses more than it can pass
// signals on to). transfer_active: the flag that the caller's StopSignals clears (a fork
// clears its own copy).
int SendInParallel(const ParallelRun& run, std::atomic<bool>& transfer_active);
