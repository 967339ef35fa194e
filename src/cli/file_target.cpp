/*
 * Writes the upload stream into an OutputFile and marks the target failed on any IoError, so that
 * Close stays silent afterwards.
 */
#include "file_target.h"

FileTarget::FileTarget(std::filesystem::path path, std::filesystem::path input)
    : path_(std::move(path)), input_(std::move(input)) {}

template <typename What>
void FileTarget::Guarded(What what) {
  try {
    what();
  } catch (const IoError&) {
    failed_ = true;
    throw;
  }
}

bool FileTarget::Open(std::vector<DeviceError>&) {
  Guarded([this] {
    if (ToStandardOutput()) {
      file_.emplace(OutputFile::StandardOutput{}, input_);
    } else {
      file_.emplace(path_, input_);
    }
  });
  // Failure never returns false; it comes only as the rethrown IoError.
  return true;
}

WriteResult FileTarget::Write(const uint8_t* bytes, uint32_t count) {
  Guarded([&] { file_->Write(bytes, count); });
  // Reports every byte as written; a failed write throws instead of giving a short count.
  return {count, FT_OK};
}

void FileTarget::Close() {
  // After a failure the output is closed without a word: the failure has been said.
  if (!file_ || failed_) {
    file_.reset();
    return;
  }
  Guarded([this] { file_->Close(); });
  file_.reset();
}
