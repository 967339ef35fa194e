// Stop requests as the window's Stop: on Linux SIGINT, SIGTERM and SIGHUP, on Windows
// Ctrl-C, Ctrl-Break and the console window closing. The first clears the transfer's flag,
// so that the data loop ends after the block being written (or sends no data block at all
// when the data has not started); any further one while the trailer goes out changes
// nothing. A closed terminal therefore still gets a complete trailer out. On Linux SIGPIPE
// is ignored meanwhile, so that a reader of standard output that goes away makes a write
// fail (and be reported) instead of ending the program without a word.
#pragma once

#include <atomic>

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
};
