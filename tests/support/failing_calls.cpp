/*
 * Defines the read() and close() wrappers that the linker routes the program's calls to, and the
 * setters tests use to arm them. A one-shot error sits in an atomic that its wrapper swaps back to
 * zero, so it fires on one call only. A FailingReads object records a file's device, inode and
 * offset under a mutex and raises a flag that the read wrapper checks on every call.
 */
#include "failing_calls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <stdexcept>

// Under the linker's wrap option these names reach the library's own read and close, so the
// wrappers call through without recursing into themselves.
extern "C" ssize_t __real_read(int fd, void* buffer, size_t size);
extern "C" int __real_close(int fd);

namespace {

std::atomic<int> g_read_error{0};
std::atomic<int> g_close_error{0};

// The file whose reads fail, by its device and inode.
struct FailingFile {
  dev_t device = 0;
  ino_t inode = 0;
  off_t offset = 0;
  int error = 0;
};
std::atomic<bool> g_file_armed{false};
std::mutex g_file_mutex;
FailingFile g_file;

}  // namespace

namespace failing_calls {

void FailNextRead(int error) { g_read_error = error; }
void FailNextClose(int error) { g_close_error = error; }

FailingReads::FailingReads(const std::filesystem::path& file, int64_t offset, int error) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) throw std::runtime_error("no file " + file.string());
  const std::lock_guard<std::mutex> lock(g_file_mutex);
  // Device and inode pick out the file on whichever descriptor it is open, whatever path opened
  // it.
  g_file = {st.st_dev, st.st_ino, static_cast<off_t>(offset), error};
  g_file_armed = true;
}

FailingReads::~FailingReads() { g_file_armed = false; }

}  // namespace failing_calls

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t size) {
  // exchange(0) reads and clears in one step, so of several concurrent reads only one gets the
  // error.
  if (const int error = g_read_error.exchange(0)) {
    errno = error;
    return -1;
  }
  if (g_file_armed) {
    const std::lock_guard<std::mutex> lock(g_file_mutex);
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_dev == g_file.device && st.st_ino == g_file.inode) {
      // Example: offset 1000 and position 900 clip a 4096-byte read to 100 bytes; the next read
      // starts at 1000 and fails with the armed error.
      const off_t at = ::lseek(fd, 0, SEEK_CUR);
      if (at >= g_file.offset) {
        errno = g_file.error;
        return -1;
      }
      size = std::min(size, static_cast<size_t>(g_file.offset - at));
    }
  }
  return __real_read(fd, buffer, size);
}

extern "C" int __wrap_close(int fd) {
  // The descriptor is closed before the error is reported, so a failed close still releases it.
  const int result = __real_close(fd);
  if (const int error = g_close_error.exchange(0)) {
    errno = error;
    return -1;
  }
  return result;
}
