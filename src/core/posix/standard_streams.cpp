#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Opens /dev/null on fd when fd is closed; open gives the lowest free descriptor, and the
// ones below fd are open by then.
bool Reopened(int fd, int flags) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  const int null = ::open("/dev/null", flags | O_NOCTTY);
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
  return true;
}

}  // namespace

ClosedStandardStreams ProtectStandardStreams() {
  ClosedStandardStreams closed;
  closed.input = Reopened(STDIN_FILENO, O_RDONLY);
  closed.output = Reopened(STDOUT_FILENO, O_WRONLY);
  closed.error = Reopened(STDERR_FILENO, O_WRONLY);
  return closed;
}
