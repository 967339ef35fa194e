#include "queued_writes.h"

WrittenState WaitWritten(FT_HANDLE handle) {
  WrittenState state;
  state.status = FTL_WaitWritten(handle, &state.given_back, &state.unsent_before);
  return state;
}

// The driver's close waits for the transmitter-empty bit of the modem status.
void LetTheChipEmpty() {}
