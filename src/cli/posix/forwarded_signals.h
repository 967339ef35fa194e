// The stop signals of a run to several converters (parallel_send): each one passed on to
// the processes that send to one converter each, and held back while those are started.
#pragma once

#include <signal.h>
#include <sys/types.h>

// The processes that signals can be passed on to at once.
inline constexpr int kMostForwards = 64;

// Passes every stop signal on to pid as well, while StopSignals is alive; at most
// kMostForwards processes.
void ForwardStopSignals(pid_t pid);
// Forgets the processes to pass signals on to (in a child, which inherits the list).
void ForwardStopSignalsToNone();

// The stop signals held back while alive (around forks); they arrive afterwards.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  // Lets them arrive again now (in a child, which never ends this scope).
  void Release();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};
