// The file layer: one file opened for reading, its length, block reads. Every failure
// throws IoError with the operating system's error number and the text the user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

class IoError : public std::runtime_error {
 public:
  // code: the error number in the file layer's numbering (2, 3, 4, 5 or the system's own).
  explicit IoError(int code);
  int code() const { return code_; }

 private:
  int code_;
};

// "File not found", "Invalid filename", "Too many open files", "File access denied",
// otherwise "I/O error N".
std::string IoErrorText(int code);

// An existing file opened for reading only, shared for reading and writing with other
// programs. Closed by Close() or, without reporting errors, by the destructor.
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int64_t Length();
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
