// SIGINT, SIGTERM and SIGHUP as the window's Stop: the first clears the transfer's flag, so
// that the data loop ends after the block being written (or sends no data block at all
// when the data has not started); any further one while the trailer goes out changes
// nothing. A closed terminal (SIGHUP) therefore still gets a complete trailer out.
#pragma once

#include <atomic>

class StopSignals {
 public:
  // Catches the three signals until destroyed, then restores the previous handlers; the
  // first clears transfer_active.
  explicit StopSignals(std::atomic<bool>& transfer_active);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first of the signals that arrived, or 0.
  static int Received();
};
