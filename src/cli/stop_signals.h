// Stop requests as the window's Stop: on Linux SIGINT, SIGTERM and SIGHUP, on Windows
// Ctrl-C, Ctrl-Break and the console window closing. The first clears the transfer's flag,
// so that the data loop ends after the block being written (or sends no data block at all
// when the data has not started); any further one while the trailer goes out changes
// nothing. A closed terminal therefore still gets a complete trailer out.
#pragma once

#include <atomic>

#ifndef _WIN32
#include <signal.h>
#include <sys/types.h>
#endif

class StopSignals {
 public:
  // Catches the stop requests until destroyed, then restores what was there before; the
  // first clears transfer_active.
  explicit StopSignals(std::atomic<bool>& transfer_active);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // True once a stop request arrived.
  static bool Received();
  // True when the first one said that the terminal (the console) went away.
  static bool HungUp();

#ifndef _WIN32
  // Passes every stop signal on to pid as well: a process that sends to one of several
  // devices. At most kMostForwards of them, while the signals are held.
  static constexpr int kMostForwards = 64;
  static void Forward(pid_t pid);
  // Forgets the processes to pass signals on to (in a child, which inherits the list).
  static void ForwardToNone();

  // The stop signals held back while alive (around forks); they arrive afterwards.
  class Held {
   public:
    Held();
    ~Held();
    // Lets them arrive again now (in a child, which never ends this scope).
    void Release();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    sigset_t previous_;
  };
#endif
};
