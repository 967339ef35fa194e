// The file layer: one regular file opened for reading, its length, block reads. Every
// failure throws IoError with its kind, the operating system's error number and the text
// the user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

enum class FileErrorKind {
  NotFound,          // "File not found"
  FolderNotFound,    // "Invalid filename"
  TooManyOpenFiles,  // "Too many open files"
  AccessDenied,      // "File access denied"
  NotRegularFile,    // a pipe, a device, a folder...: "\"p\" is not a regular file (a pipe)"
  Other,             // "I/O error 5 (Input/output error)"
};

class IoError : public std::runtime_error {
 public:
  // system_code: the operating system's error number (0 where there is none).
  IoError(FileErrorKind kind, int system_code, const std::string& text);
  FileErrorKind kind() const { return kind_; }
  int system_code() const { return system_code_; }

 private:
  FileErrorKind kind_;
  int system_code_;
};

// The error of a kind with its own text ("File not found"...), or for Other the text
// "I/O error N (the system's text)".
IoError FileError(FileErrorKind kind, int system_code);
// The error for a system error number met on an open file: the kind the number names.
IoError SystemIoError(int system_code);
// The system's own text for an error number, without a final full stop.
std::string SystemErrorText(int system_code);
// The refusal of a path that is no regular file; what says which kind it is ("a pipe").
IoError NotRegularFileError(const std::filesystem::path& path, const std::string& what);
// A path as UTF-8, for the user's texts.
std::string PathText(const std::filesystem::path& path);

// What tells whether a file changed on disk: its length and the time it was last written.
struct FileStamp {
  int64_t size = 0;
  int64_t modified = 0;  // in the system's own units
  bool operator==(const FileStamp&) const = default;
};

// An existing regular file opened for reading only, shared for reading and writing with
// other programs. Opening never blocks, and never opens anything but a regular file.
// Closed by Close() or, without reporting errors, by the destructor.
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Its length and time of last modification now.
  FileStamp Stamp();
  // Reads up to size bytes; returns the count read, 0 at the end of the file.
  size_t Read(void* buffer, size_t size);
  void Close();

 private:
#ifdef _WIN32
  void* handle_;
#else
  int fd_;
#endif
};
