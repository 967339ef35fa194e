/*
 * Writes the JSON record of a run: one line per converter and file on standard output, with the
 * length, byte count, result, fault, times and a SHA-256 of the data that reached the target. For
 * each file, a ConverterRecord is reset by FileStarting (or FileRefused), given the length by
 * Started, fed bytes through its HashingTarget wrapper, and finished by FileEnded. Skipped and
 * NothingSent write lines for files never attempted. JsonRecord holds the converter fields and
 * refusal texts, and serialises all writes.
 */
#include "json_record.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "console.h"
#include "device_list.h"
#include "error_report.h"
#include "file_error_texts.h"
#include "printable_text.h"
#include "unicode_text.h"
#include "upload_stream.h"

namespace {

std::string JsonText(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

std::string JsonBool(bool value) { return value ? "true" : "false"; }

// The fault of a file that failed, as a stable word.
std::string FaultWord(const TransferEnd& end) {
  switch (end.result) {
    case TransferResult::NotStarted: return "empty-name";
    case TransferResult::DeviceSetupFailed: return "device-setup";
    case TransferResult::FileTooLarge: return "too-large";
    case TransferResult::WriteFailed: return "write-failed";
    case TransferResult::DeviceStalled: return "stalled";
    case TransferResult::FileChanged:
      // A file that shrank is told apart from other changes.
      return end.fault && end.fault->kind == FaultKind::FileShrank ? "file-shrank" : "file-changed";
    case TransferResult::FileFailed:
      // The failure word differs by whether the output or the input file failed.
      return end.file_error && end.file_error->in_output ? "output-error" : "file-error";
    case TransferResult::Completed:
    // A sent or stopped file has no fault; FaultWord gives "", which the record writes as null.
    case TransferResult::Stopped: break;
  }
  return "";
}

// The data bytes that reached the device, as the end's record tells them.
uint64_t BytesSent(const TransferEnd& end, const FileOutcome& outcome) {
  // The fault's count comes first, then the count of an incomplete file error, else the outcome's.
  if (end.fault) return static_cast<uint64_t>(end.fault->sent);
  if (end.file_error && end.file_error->incomplete) return static_cast<uint64_t>(end.file_error->incomplete->sent);
  return outcome.sent;
}

bool ZerosSent(const TransferEnd& end) {
  switch (end.result) {
    case TransferResult::Completed:
    case TransferResult::Stopped:
    // These results put the closing zero bytes out; a file error does so only when it records how
    // far the data got.
    case TransferResult::FileChanged: return true;
    case TransferResult::FileFailed: return end.file_error && end.file_error->incomplete.has_value();
    default: return false;
  }
}

// A time as the record gives it: 2026-12-17T19:21:02.125Z.
std::string IsoTime(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto day = floor<days>(time);
  const year_month_day date{day};
  // Whole days are taken off first, so hh_mm_ss gets only the time of day, such as 19:21:02.125.
  const hh_mm_ss<milliseconds> clock{floor<milliseconds>(time - day)};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()), unsigned(date.month()),
                unsigned(date.day()), int(clock.hours().count()), int(clock.minutes().count()),
                int(clock.seconds().count()), int(clock.subseconds().count()));
  return text;
}

}  // namespace

// The target of a file, with the data that reaches it hashed: the bytes after the header
// that the target took, up to the closing zero bytes.
class HashingTarget : public UploadTarget {
 public:
  HashingTarget(std::unique_ptr<UploadTarget> target, ConverterRecord& record)
      : target_(std::move(target)), record_(record) {}
  bool Open(std::vector<DeviceError>& reported) override { return target_->Open(reported); }
  WriteResult Write(const uint8_t* bytes, uint32_t count) override {
    const WriteResult result = target_->Write(bytes, count);
    // Once the trailer is being written nothing more is hashed, so the zero bytes stay out of the
    // hash.
    if (record_.trailer_) return result;
    // The first header_left_ bytes written belong to the header and are not hashed: with 10 left
    // and 25 written, 10 are skipped, 15 are hashed and none are left.
    uint32_t header = static_cast<uint32_t>(std::min<uint64_t>(record_.header_left_, result.written));
    record_.header_left_ -= header;
    record_.hash_.Add(bytes + header, result.written - header);
    record_.hashed_ += result.written - header;
    return result;
  }
  void PrepareTrailer() override {
    record_.trailer_ = true;
    target_->PrepareTrailer();
  }
  void Close() override { target_->Close(); }
  std::vector<std::string> TakeDiagnostics() override { return target_->TakeDiagnostics(); }

 private:
  std::unique_ptr<UploadTarget> target_;
  ConverterRecord& record_;
};

void JsonRecord::AddConverter(const ChosenDevice& device, const AttachedDevice* found) {
  const std::string serial = found ? found->serial : device.serial;
  const std::string description = found ? found->description : device.description;
  // With an output file the record names no converter, so serial and description are null; without
  // a found device, the place fields come from a default AttachedDevice.
  converters_.push_back("\"serial\": " + JsonUsbString(plan_.output ? "" : serial) +
                        ", \"description\": " + JsonUsbString(plan_.output ? "" : description) + ", " +
                        JsonPlaceFields(found ? *found : AttachedDevice{}));
}

void JsonRecord::NothingSent(size_t converters) {
  RunResult none;
  none.outcomes.resize(plan_.files.size());
  // The outcomes are default-constructed, so each file not marked attempted gets a skipped line
  // for every converter.
  for (size_t i = 0; i < converters; ++i) ConverterRecord(*this, i).Skipped(none);
}

void JsonRecord::Refused(size_t file, const std::string& text) {
  // Resizing keeps earlier texts, and several refusals of one file are joined by newlines.
  refusals_.resize(plan_.files.size());
  refusals_[file] += (refusals_[file].empty() ? "" : "\n") + text;
}

// A file with no refusal, or one beyond the table, gives "".
std::string JsonRecord::RefusalText(size_t file) const { return file < refusals_.size() ? refusals_[file] : ""; }

void JsonRecord::Write(size_t converter, size_t file, const std::string& fields) {
  // The line is built before the lock, which guards only the output and status_.
  const std::string line = "{" + converters_[converter] + ", \"path\": " + JsonString(Printable(plan_.files[file])) +
                           ", \"name\": " + JsonString(Printable(Utf16ToUtf8(plan_.names[file]))) + ", " + fields +
                           "}\n";
  const std::lock_guard<std::mutex> lock(write_);
  // After one failed write no more lines go out and the error is printed only once; status_
  // becomes 1.
  if (status_ != 0) return;
  if (const int error = WriteStandardOutput(line); error != 0) {
    PrintError(FileErrorReportText(SystemIoError(error), "", StandardOutputName(), true, true));
    status_ = 1;
  }
}

std::unique_ptr<UploadTarget> ConverterRecord::Hashing(std::unique_ptr<UploadTarget> target) {
  return std::make_unique<HashingTarget>(std::move(target), *this);
}

void ConverterRecord::FileStarting() {
  start_ = std::chrono::system_clock::now();
  said_.clear();
  hash_ = Sha256();
  hashed_ = 0;
  // The header is the preamble, the name field and the size field; hashing starts after them.
  header_left_ = upload_stream::kPreambleSize + upload_stream::kNameFieldSize + upload_stream::kSizeFieldSize;
  trailer_ = false;
  started_ = false;
  refused_ = false;
}

void ConverterRecord::FileRefused() {
  FileStarting();
  refused_ = true;
}

void ConverterRecord::Said(const std::string& text) { said_ += (said_.empty() ? "" : "\n") + text; }

void ConverterRecord::FileEnded(size_t file, const TransferEnd* end, const FileOutcome& outcome) {
  // A refused file takes its text from the refusal table, and any other file from what was said
  // while it ran.
  const std::string text = refused_ ? record_.RefusalText(file) : said_;
  const uint64_t sent = end ? BytesSent(*end, outcome) : 0;
  std::string result = "failed";
  // Without an end, fault is "refused" or "error"; with one, FaultWord decides.
  std::string fault = refused_ ? "refused" : "error";
  if (end) {
    fault = FaultWord(*end);
    if (end->result == TransferResult::Completed) result = "sent";
    if (end->result == TransferResult::Stopped) result = "stopped";
  }
  // length stays null until Started has given the file's length.
  const std::string length = started_ ? std::to_string(length_) : "null";
  // The hash is given only when it covers exactly the bytes reported as sent; otherwise it is
  // null.
  record_.Write(converter_, file,
                "\"length\": " + length + ", \"sent\": " + std::to_string(sent) +
                    ", \"zeros_sent\": " + JsonBool(end && ZerosSent(*end)) + ", \"result\": \"" + result +
                    "\", \"fault\": " + JsonText(fault) + ", \"text\": " + JsonText(text) +
                    ", \"start\": \"" + IsoTime(start_) + "\", \"end\": \"" +
                    IsoTime(std::chrono::system_clock::now()) + "\", \"sha256\": " +
                    (hashed_ == sent ? "\"" + hash_.Hex() + "\"" : "null"));
}

void ConverterRecord::Started(uint32_t length) {
  started_ = true;
  length_ = length;
}

void ConverterRecord::Skipped(const RunResult& result) {
  for (size_t file = 0; file < result.outcomes.size(); ++file) {
    // Attempted files already have lines of their own.
    if (result.outcomes[file].attempted) continue;
    record_.Write(converter_, file,
                  "\"length\": null, \"sent\": 0, \"zeros_sent\": false, \"result\": \"skipped\", \"fault\": null, "
                  "\"text\": null, \"start\": null, \"end\": null, \"sha256\": null");
  }
}
