// --output: the upload stream written to a file, or to standard output for "-", instead of
// the device. It never writes over the file being sent and never opens anything that could
// block (the file layer's OutputFile); failures throw IoError.
#pragma once

#include <filesystem>
#include <optional>

#include "file_layer.h"
#include "transfer.h"

class FileTarget : public UploadTarget {
 public:
  // input: the file being sent, which the output must not be.
  FileTarget(std::filesystem::path path, std::filesystem::path input);

  // Creates or empties the file (a regular file or a terminal), or takes standard output;
  // throws IoError when it cannot or must not: the input itself, a pipe, a device.
  bool Open(std::vector<DeviceError>& reported) override;
  WriteResult Write(const uint8_t* bytes, uint32_t count) override;
  void PrepareTrailer() override {}
  // Throws IoError when closing a complete stream's file fails (the data may be lost).
  void Close() override;

  bool ToStandardOutput() const { return path_ == "-"; }

 private:
  // Runs what on the output; an IoError it throws marks the target failed, and its close
  // says nothing more.
  template <typename What>
  void Guarded(What what);

  std::filesystem::path path_;
  std::filesystem::path input_;
  std::optional<OutputFile> file_;
  bool failed_ = false;
};
