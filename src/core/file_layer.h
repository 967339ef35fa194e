// The file layer: the regular file that is sent, opened for reading, its length and block
// reads; and the file that --output writes the stream to. Every failure throws IoError
// (file_errors.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "file_errors.h"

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
  std::intptr_t handle_;  // the system's: a descriptor, or a HANDLE; -1 once closed
};

// Where the stream is written instead of the device (--output): a file created or emptied,
// or standard output as the program was given it. Never the file being sent (input), and
// never anything whose opening could block or act (a pipe, a device other than a
// terminal). Failures throw IoError; its refusals name the output. Closed by Close() or,
// without reporting errors, by the destructor; standard output stays open.
class OutputFile {
 public:
  struct StandardOutput {};
  // Standard output, whatever it is, unless it is the input.
  OutputFile(StandardOutput, const std::filesystem::path& input);
  // The file at path: a regular file or a terminal (a console), created or emptied.
  OutputFile(const std::filesystem::path& path, const std::filesystem::path& input);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all of bytes.
  void Write(const void* bytes, size_t count);
  void Close();

 private:
  // Refuses the open output (none: standard output) unless it may take the stream.
  void CheckWritable(const std::filesystem::path& input, const std::optional<std::filesystem::path>& output_path);

  std::intptr_t handle_ = -1;  // as InputFile's
  bool standard_output_;
};
