#include "file_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_layer.h"
#include "posix/file_errors.h"
#include "printable_text.h"

FileTarget::FileTarget(std::filesystem::path path, std::filesystem::path input)
    : path_(std::move(path)), input_(std::move(input)) {}

FileTarget::~FileTarget() {
  if (fd_ >= 0 && !ToStandardOutput()) ::close(fd_);
}

void FileTarget::Fail(const IoError& error) {
  failed_ = true;
  throw error;
}

void FileTarget::CheckWritable(int fd) {
  const std::string shown = ToStandardOutput() ? "standard output" : Quoted(PathText(path_));
  struct stat st;
  if (::fstat(fd, &st) != 0) Fail(SystemIoError(errno));
  struct stat input;
  if (::stat(input_.c_str(), &input) == 0 && input.st_dev == st.st_dev && input.st_ino == st.st_ino) {
    Fail(IoError(FileErrorKind::Other, 0,
                 shown + " is the file being sent; writing the stream there would destroy it"));
  }
  // Standard output is the caller's choice, whatever it is.
  if (!ToStandardOutput() && !S_ISREG(st.st_mode) && !::isatty(fd)) {
    Fail(IoError(FileErrorKind::NotRegularFile, 0,
                 shown + " is not a regular file or a terminal (" + FileTypeText(st.st_mode) + ")"));
  }
}

bool FileTarget::Open() {
  if (ToStandardOutput()) {
    CheckWritable(STDOUT_FILENO);
    fd_ = STDOUT_FILENO;
    return true;
  }
  // A FIFO without a reader would block the open, a device may act on being opened.
  struct stat st;
  if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
    Fail(IoError(FileErrorKind::NotRegularFile, 0,
                 Quoted(PathText(path_)) + " is not a regular file or a terminal (" + FileTypeText(st.st_mode) + ")"));
  }
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) Fail(OpenError(errno, path_));
  fd_ = fd;
  // Emptied only once it is known not to be the input.
  CheckWritable(fd_);
  if (::fcntl(fd_, F_SETFL, 0) != 0) Fail(SystemIoError(errno));
  if (!::isatty(fd_) && ::ftruncate(fd_, 0) != 0) Fail(SystemIoError(errno));
  return true;
}

WriteResult FileTarget::Write(const uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(SystemIoError(errno));
    }
    done += static_cast<uint32_t>(n);
  }
  return {done, FT_OK};
}

void FileTarget::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd < 0 || ToStandardOutput()) return;
  if (::close(fd) != 0 && errno != EINTR && !failed_) Fail(SystemIoError(errno));
}
