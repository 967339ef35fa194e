/*
 * Defines the recording globals and the C entry points that the program links against as its
 * driver. Each call appends a Call under call_mutex and answers with the status scripted for its
 * name, FT_OK by default. FT_Write picks its WriteScript from three tables in turn: the global
 * write index, the index on the calling thread, then the index on the opening's text, each match
 * overriding the one before. It then waits outside the lock, runs on_write, and records the bytes
 * taken both overall and under the text the handle was opened with. All state is global, so Reset
 * must run between tests.
 */
#include "ftd2xx_double.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace ftd2xx_double {

std::vector<Call> calls;
std::vector<uint8_t> written;
std::vector<uint32_t> write_sizes;
std::map<std::string, FT_STATUS> status;
std::map<size_t, WriteScript> writes;
std::map<size_t, WriteScript> thread_writes;
std::map<std::string, std::map<size_t, WriteScript>> device_writes;
std::map<std::string, std::vector<uint8_t>> written_to;
std::function<void(size_t)> on_write;

namespace {
// Handles count up from 0x100, so each successful open gets a distinct non-null value; Reset
// restores the start, so each test sees the same handles.
uintptr_t next_handle = 0x100;
std::map<std::thread::id, size_t> thread_write_count;
// What each handle was opened with, and its writes so far.
struct Opening {
  std::string text;
  size_t writes = 0;
};
std::map<FT_HANDLE, Opening> openings;
// Held by each call while it reads or records.
std::mutex call_mutex;

FT_STATUS StatusOf(const std::string& name) {
  const auto it = status.find(name);
  return it == status.end() ? FT_OK : it->second;
}

FT_STATUS Record(const char* name, FT_HANDLE handle, std::vector<uint64_t> args) {
  const std::lock_guard lock(call_mutex);
  calls.push_back({name, std::move(args), "", handle});
  // The status is looked up under the same lock that guards the record.
  return StatusOf(name);
}
}  // namespace

void Reset() {
  calls.clear();
  written.clear();
  write_sizes.clear();
  status.clear();
  writes.clear();
  thread_writes.clear();
  // Cleared so that thread-indexed scripts count from 0 again in each test.
  thread_write_count.clear();
  device_writes.clear();
  written_to.clear();
  openings.clear();
  on_write = nullptr;
  next_handle = 0x100;
}

std::vector<std::string> CallNames() {
  std::vector<std::string> names;
  for (const Call& call : calls) names.push_back(call.name);
  return names;
}

}  // namespace ftd2xx_double

using namespace ftd2xx_double;

extern "C" {

FT_STATUS FT_API FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
  const std::lock_guard lock(call_mutex);
  const FT_STATUS result = StatusOf("FT_OpenEx");
  if (result == FT_OK) {
    *handle = reinterpret_cast<FT_HANDLE>(next_handle++);
    openings[*handle] = {static_cast<const char*>(arg), 0};
  }
  calls.push_back({"FT_OpenEx", {flags}, static_cast<const char*>(arg), *handle});
  return result;
}

FT_STATUS FT_API FT_Close(FT_HANDLE handle) { return Record("FT_Close", handle, {}); }

FT_STATUS FT_API FT_ResetDevice(FT_HANDLE handle) { return Record("FT_ResetDevice", handle, {}); }

FT_STATUS FT_API FT_SetBaudRate(FT_HANDLE handle, uint32_t baud_rate) {
  return Record("FT_SetBaudRate", handle, {baud_rate});
}

FT_STATUS FT_API FT_SetTimeouts(FT_HANDLE handle, uint32_t read_timeout_ms, uint32_t write_timeout_ms) {
  return Record("FT_SetTimeouts", handle, {read_timeout_ms, write_timeout_ms});
}

FT_STATUS FT_API FT_Write(FT_HANDLE handle, void* buffer, uint32_t bytes_to_write, uint32_t* bytes_written) {
  std::unique_lock lock(call_mutex);
  const size_t index = write_sizes.size();
  write_sizes.push_back(bytes_to_write);
  calls.push_back({"FT_Write", {bytes_to_write}, "", handle});
  WriteScript script;
  if (const auto it = writes.find(index); it != writes.end()) script = it->second;
  const size_t on_thread = thread_write_count[std::this_thread::get_id()]++;
  if (const auto it = thread_writes.find(on_thread); it != thread_writes.end()) script = it->second;
  // A handle never opened gets an entry with empty text, so it matches device_writes only under
  // the empty key.
  Opening& opening = openings[handle];
  if (const auto device = device_writes.find(opening.text); device != device_writes.end()) {
    if (const auto it = device->second.find(opening.writes); it != device->second.end()) script = it->second;
  }
  ++opening.writes;
  // A script that leaves the status at FT_OK still takes any failure scripted for FT_Write by
  // name.
  if (script.status == FT_OK) script.status = StatusOf("FT_Write");
  // The delay and on_write run unlocked, so other threads' writes proceed meanwhile and on_write
  // may read the globals.
  lock.unlock();
  // A busy wait, outside the lock.
  const auto until = std::chrono::steady_clock::now() + script.delay;
  while (std::chrono::steady_clock::now() < until) {
  }
  if (on_write) on_write(index);
  // Example: count -1 takes all 32768 bytes asked when the status is FT_OK and none otherwise;
  // count 100 takes 100 of 32768.
  const uint32_t count = script.count < 0 ? (script.status == FT_OK ? bytes_to_write : 0)
                                          : std::min(static_cast<uint32_t>(script.count), bytes_to_write);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  lock.lock();
  written.insert(written.end(), bytes, bytes + count);
  std::vector<uint8_t>& to = written_to[openings[handle].text];
  to.insert(to.end(), bytes, bytes + count);
  *bytes_written = count;
  return script.status;
}

// The Linux driver's own call: the double writes at once, so nothing is ever left queued.
// Not recorded, as the vendor's driver has no such call.
FT_STATUS FT_API FTL_WaitWritten(FT_HANDLE, uint32_t* given_back, uint32_t* unsent_before) {
  *given_back = 0;
  *unsent_before = 0;
  return FT_OK;
}

}  // extern "C"

// Declared outside the C block, with C++ linkage; it answers with no diagnostics.
std::vector<std::string> FTL_TakeDiagnostics(FT_HANDLE) { return {}; }
