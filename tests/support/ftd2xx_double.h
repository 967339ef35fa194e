// A test double of the six driver calls: records every call with its arguments and every
// byte written, and answers as a test scripts it. The calls may come from several threads
// at once (a run to several converters); a test reads and scripts it while none runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ftd2xx_calls.h"

namespace ftd2xx_double {

struct Call {
  std::string name;            // "FT_OpenEx", "FT_Write", ...
  std::vector<uint64_t> args;  // the numeric arguments after the handle (flags, rates, counts)
  std::string text;            // FT_OpenEx: the description it was given
  FT_HANDLE handle = nullptr;  // the handle passed (FT_OpenEx: the one it stored)
};

// How one FT_Write answers.
struct WriteScript {
  FT_STATUS status = FT_OK;
  int64_t count = -1;  // bytes taken and reported; -1 takes them all
  std::chrono::milliseconds delay{0};
};

extern std::vector<Call> calls;
extern std::vector<uint8_t> written;           // every byte that a write took, in order
extern std::vector<uint32_t> write_sizes;      // the count asked of each FT_Write
extern std::map<std::string, FT_STATUS> status;  // a call's status by name (default FT_OK)
extern std::map<size_t, WriteScript> writes;     // by the write's index, from 0
// By the write's index on the thread that makes it, from 0: a run's converters each have a
// worker thread, so this scripts the same write of each of them.
extern std::map<size_t, WriteScript> thread_writes;
// By the text a device was opened with (its serial number, or the description), then the
// index of the write on that opening, from 0: one converter of several fails.
extern std::map<std::string, std::map<size_t, WriteScript>> device_writes;
// Every byte that a write took, by the text the device it went to was opened with.
extern std::map<std::string, std::vector<uint8_t>> written_to;
// Runs inside FT_Write, before it answers, with the write's index.
extern std::function<void(size_t index)> on_write;

// Clears everything above and the handle counter.
void Reset();
// The names of the calls in order.
std::vector<std::string> CallNames();

}  // namespace ftd2xx_double
