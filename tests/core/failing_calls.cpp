/*
 * Arms one-shot errno failures for the linker-wrapped read and close: each wrapper swaps its flag
 * back to zero, so one armed error hits exactly one call.
 */
#include "failing_calls.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

extern "C" ssize_t __real_read(int fd, void* buffer, size_t size);
extern "C" int __real_close(int fd);

namespace {

std::atomic<int> g_read_error{0};
std::atomic<int> g_close_error{0};

}  // namespace

namespace failing_calls {

void FailNextRead(int error) { g_read_error = error; }
void FailNextClose(int error) { g_close_error = error; }

}  // namespace failing_calls

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t size) {
  if (const int error = g_read_error.exchange(0)) {
    errno = error;
    return -1;
  }
  return __real_read(fd, buffer, size);
}

extern "C" int __wrap_close(int fd) {
  // The real close runs first, so the descriptor is freed even when a failure is reported.
  const int result = __real_close(fd);
  if (const int error = g_close_error.exchange(0)) {
    errno = error;
    return -1;
  }
  return result;
}
