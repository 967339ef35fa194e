// The stop requests of a run to several converters (parallel_send): the process that shows
// the converters passes each one on through two events that its converters' processes
// inherit (processes on another console, or on none, get no console event of their own).
#pragma once

#include <windows.h>

// In the showing process: each stop request sets interrupt (Ctrl-C, Ctrl-Break) or hang_up
// (the console closed, the session ending) as well, at once if one came already; nullptr
// for both ends that.
void ForwardStops(HANDLE interrupt, HANDLE hang_up);

// In a converter's process, before its run: the events set by the showing process count as
// that stop request, for every StopSignals from now on.
void StopWithParent(HANDLE interrupt, HANDLE hang_up);

// In a process that parallel_send started for one converter: takes the showing process's
// events from the environment (StopWithParent) and returns true; false in any other.
bool StopsFromParent();
