// --output: the upload stream written to a file, or to standard output for "-", instead of
// the device. Failures throw IoError with the system's error number.
#pragma once

#include <filesystem>

#include "transfer.h"

class FileTarget : public UploadTarget {
 public:
  explicit FileTarget(std::filesystem::path path);
  ~FileTarget() override;
  FileTarget(const FileTarget&) = delete;
  FileTarget& operator=(const FileTarget&) = delete;

  // Creates or empties the file; throws IoError when it cannot.
  bool Open() override;
  uint32_t Write(uint32_t count, FT_STATUS* status) override;
  void PrepareTrailer() override {}
  // Throws IoError when closing a complete stream's file fails (the data may be lost).
  void Close() override;

  bool ToStandardOutput() const { return path_ == "-"; }
  const std::filesystem::path& path() const { return path_; }
  // True once opening, writing or closing failed.
  bool Failed() const { return failed_; }

 private:
  [[noreturn]] void Fail(int code);

  std::filesystem::path path_;
  int fd_ = -1;
  bool failed_ = false;
};
