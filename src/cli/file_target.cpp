#include "file_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "D2XXUnit.h"
#include "file_layer.h"
#include "posix/file_errors.h"

FileTarget::FileTarget(std::filesystem::path path) : path_(std::move(path)) {}

FileTarget::~FileTarget() {
  if (fd_ >= 0 && !ToStandardOutput()) ::close(fd_);
}

void FileTarget::Fail(int code) {
  failed_ = true;
  throw IoError(code);
}

bool FileTarget::Open() {
  if (ToStandardOutput()) {
    fd_ = STDOUT_FILENO;
    return true;
  }
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail(FileErrorCode(errno, path_));
  return true;
}

uint32_t FileTarget::Write(uint32_t count, FT_STATUS* status) {
  const uint8_t* bytes = D2XXUnit::OutBuffer;
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    done += static_cast<uint32_t>(n);
  }
  *status = FT_OK;
  return done;
}

void FileTarget::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd < 0 || ToStandardOutput()) return;
  if (::close(fd) != 0 && errno != EINTR && !failed_) Fail(errno);
}
