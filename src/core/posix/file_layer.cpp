#include "file_layer.h"
#include "posix/file_errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFolder(const std::filesystem::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int FileErrorCode(int error, const std::filesystem::path& path) {
  switch (error) {
    case ENOENT: {
      const std::filesystem::path folder = path.parent_path();
      return folder.empty() || IsFolder(folder) ? 2 : 3;
    }
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS: return 5;
    default: return error;
  }
}

InputFile::InputFile(const std::filesystem::path& path) : fd_(-1) {
  if (path.empty()) throw IoError(2);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoError(FileErrorCode(errno, path));
  struct stat st;
  const int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (error != 0) {
    ::close(fd);
    throw IoError(error);
  }
  fd_ = fd;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t InputFile::Length() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) throw IoError(errno);
  return st.st_size;
}

size_t InputFile::Read(void* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) throw IoError(errno);
  }
}

void InputFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throw IoError(errno);
}
