#include "file_layer.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>


namespace {

bool IsFolder(const std::filesystem::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Files that the kernel makes up as they are read report a length of 0 or 4096 whatever
// they hold, so the size field would not match the data.
bool OnPseudoFileSystem(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BPF_FS_MAGIC: return true;
    default: return false;
  }
}

// ENOENT is FolderNotFound when the folder does not exist.
IoError OpenError(int error, const std::filesystem::path& path) {
  if (error == ENOENT) {
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !IsFolder(folder)) return FileError(FileErrorKind::FolderNotFound, error);
  }
  return SystemIoError(error);
}

// What kind of file a non-regular st_mode names.
FileType TypeOf(unsigned mode) {
  if (S_ISFIFO(mode)) return FileType::Pipe;
  if (S_ISDIR(mode)) return FileType::Folder;
  if (S_ISCHR(mode)) return FileType::Device;
  if (S_ISBLK(mode)) return FileType::DiskDevice;
  if (S_ISSOCK(mode)) return FileType::Socket;
  return FileType::NotAFile;
}

// The refusal of an output that is neither a regular file nor a terminal.
IoError NotWritableError(const std::optional<std::filesystem::path>& output, mode_t mode) {
  return IoError(FileErrorKind::NotRegularFile, FileRefusal::NotFileOrTerminal, output, TypeOf(mode));
}

[[noreturn]] void ThrowNotRegular(const std::filesystem::path& path, mode_t mode) {
  throw NotRegularFileError(path, TypeOf(mode));
}

// The descriptor's file is still a regular one, and reads on it block.
void CheckOpened(int fd, const std::filesystem::path& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0) throw SystemIoError(errno);
  if (!S_ISREG(st.st_mode)) ThrowNotRegular(path, st.st_mode);
  if (OnPseudoFileSystem(fd)) throw NotRegularFileError(path, FileType::MadeUpFile);
  if (::fcntl(fd, F_SETFL, 0) != 0) throw SystemIoError(errno);
}

}  // namespace

std::string SystemErrorText(int system_code) {
  char buffer[256];
  // The GNU strerror_r returns the text, which need not be in buffer.
  return ::strerror_r(system_code, buffer, sizeof buffer);
}

IoError SystemIoError(int error) {
  switch (error) {
    case ENOENT: return FileError(FileErrorKind::NotFound, error);
    case EMFILE:
    case ENFILE: return FileError(FileErrorKind::TooManyOpenFiles, error);
    case EACCES:
    case EPERM:
    case EROFS: return FileError(FileErrorKind::AccessDenied, error);
    default: return FileError(FileErrorKind::Other, error);
  }
}

InputFile::InputFile(const std::filesystem::path& path) : handle_(-1) {
  if (path.empty()) throw FileError(FileErrorKind::NotFound, ENOENT);
  // Looked at before it is opened: opening a FIFO or a device could block or act on it.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) throw OpenError(errno, path);
  if (!S_ISREG(st.st_mode)) ThrowNotRegular(path, st.st_mode);
  // Non-blocking in case the path was replaced by a FIFO since; checked again on the
  // descriptor, then reads block as usual.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw OpenError(errno, path);
  try {
    CheckOpened(fd, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  // Read from start to end: the kernel reads ahead, so a block is in memory before the
  // transfer asks for it and no write waits for the disk. Only advice; it may be ignored.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  handle_ = fd;
}

InputFile::~InputFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

FileStamp InputFile::Stamp() {
  struct stat st;
  if (::fstat(static_cast<int>(handle_), &st) != 0) throw SystemIoError(errno);
  return {st.st_size, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

size_t InputFile::Read(void* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) throw SystemIoError(errno);
  }
}

void InputFile::Close() {
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throw SystemIoError(errno);
}

OutputFile::OutputFile(StandardOutput, const std::filesystem::path& input) : standard_output_(true) {
  handle_ = STDOUT_FILENO;
  CheckWritable(input, std::nullopt);
}

OutputFile::OutputFile(const std::filesystem::path& path, const std::filesystem::path& input)
    : standard_output_(false) {
  // A FIFO without a reader would block the open, a device may act on being opened.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
    throw NotWritableError(path, st.st_mode);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) throw OpenError(errno, path);
  handle_ = fd;
  try {
    // Emptied only once it is known not to be the input.
    CheckWritable(input, path);
    if (::fcntl(fd, F_SETFL, 0) != 0) throw SystemIoError(errno);
    if (!::isatty(fd) && ::ftruncate(fd, 0) != 0) throw SystemIoError(errno);
  } catch (...) {
    ::close(fd);
    throw;
  }
}

OutputFile::~OutputFile() {
  if (handle_ >= 0 && !standard_output_) ::close(static_cast<int>(handle_));
}

void OutputFile::CheckWritable(const std::filesystem::path& input,
                               const std::optional<std::filesystem::path>& output_path) {
  const int fd = static_cast<int>(handle_);
  struct stat st;
  if (::fstat(fd, &st) != 0) throw SystemIoError(errno);
  struct stat sent;
  if (::stat(input.c_str(), &sent) == 0 && sent.st_dev == st.st_dev && sent.st_ino == st.st_ino) {
    throw OutputIsInputError(output_path);
  }
  // Standard output is the caller's choice, whatever it is.
  if (!standard_output_ && !S_ISREG(st.st_mode) && !::isatty(fd)) {
    throw NotWritableError(output_path, st.st_mode);
  }
}

void OutputFile::Write(const void* bytes, size_t count) {
  const auto* from = static_cast<const char*>(bytes);
  for (size_t done = 0; done < count;) {
    const ssize_t n = ::write(static_cast<int>(handle_), from + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SystemIoError(errno);
    }
    done += static_cast<size_t>(n);
  }
}

void OutputFile::Close() {
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  if (fd < 0 || standard_output_) return;
  if (::close(fd) != 0 && errno != EINTR) throw SystemIoError(errno);
}
