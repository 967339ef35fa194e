// SIGINT and SIGTERM as the window's Stop: the first asks the data loop to end between
// blocks; any further one while the trailer goes out changes nothing.
#pragma once

class StopSignals {
 public:
  // Catches both signals until destroyed, then restores the previous handlers.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // True once either signal has arrived.
  static bool Requested();
};
