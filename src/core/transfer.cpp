#include "transfer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "D2XXUnit.h"
#include "file_layer.h"
#include "queued_writes.h"
#include "upload_stream.h"
#include "windows_1251.h"

DeviceTarget::DeviceTarget(std::string description) : description_(std::move(description)) {}
DeviceTarget::DeviceTarget(SerialNumber serial) : serial_(std::move(serial.text)) {}

bool DeviceTarget::Open(std::vector<DeviceError>& reported) {
  const bool open = OpenLink();
  for (DeviceError& error : link_.TakeDeviceErrors()) reported.push_back(std::move(error));
  return open;
}

bool DeviceTarget::OpenLink() {
  trailer_ = false;
  const FT_STATUS opened = serial_.empty() ? link_.Open_USB_Device_By_Device_Description(description_)
                                           : link_.Open_USB_Device_By_Serial_Number(serial_);
  if (opened != FT_OK) return false;
  link_.BaudRate = kLineBaudRate;
  if (link_.Reset_Device() != FT_OK || link_.Set_Device_Baud_Rate() != FT_OK ||
      link_.Set_Device_Timeouts(0, kStreamWriteTimeoutMs) != FT_OK) {
    const D2XXUnit::ErrorReportSuspended quiet(link_);  // the set-up's failure has been reported
    link_.Close_Device();
    return false;
  }
  return true;
}

// The stream's writes are checked by the transfer, which reports one fault for a failure.
// The driver may count bytes that are still on their way: where the count decides what is
// said (the closing zero bytes, a fault, a short write), it waits for them.
WriteResult DeviceTarget::Write(const uint8_t* bytes, uint32_t count) {
  const D2XXUnit::ErrorReportSuspended quiet(link_);
  WriteResult result{link_.Write_Out_Buffer(bytes, count), link_.LastWriteStatus};
  if (trailer_ || result.status != FT_OK || result.written < count) {
    const WrittenState state = WaitWritten(link_.DeviceHandle);
    result.written -= std::min(result.written, state.given_back);
    result.unsent_before = state.unsent_before;
    if (result.status == FT_OK) result.status = state.status;
  }
  return result;
}

void DeviceTarget::PrepareTrailer() {
  const D2XXUnit::ErrorReportSuspended quiet(link_);
  trailer_ = true;
  link_.Set_Device_Timeouts(1000, 1000);
}

void DeviceTarget::Close() {
  const D2XXUnit::ErrorReportSuspended quiet(link_);
  if (trailer_) LetTheChipEmpty();
  link_.Close_Device();
}

namespace {

class Transfer {
 public:
  Transfer(TransferObserver& observer, UploadTarget& target, const std::atomic<bool>& active, const TransferClock& now)
      : observer_(observer), target_(target), active_(active), now_(now) {}

  TransferEnd Run(const std::filesystem::path& path, const std::u16string& name) {
    TransferEnd end;
    try {
      end.result = Attempt(path, name);
    } catch (const IoError& error) {
      // A file error before the stream, or the target's file failing at any point.
      Abandon();
      end.result = TransferResult::FileFailed;
      end.file_error = TransferFileError{error, target_failed_, std::nullopt};
    } catch (...) {
      Abandon();
      throw;
    }
    // A read error reads as the end of the file: it is said once everything is closed.
    if (read_error_ && !end.file_error) {
      end.result = TransferResult::FileFailed;
      end.file_error = TransferFileError{*read_error_, false, cut_};
    }
    end.fault = fault_;
    end.device_errors = std::move(device_errors_);
    end.diagnostics = target_.TakeDiagnostics();
    return end;
  }

 private:
  TransferResult Attempt(const std::filesystem::path& path, const std::u16string& name) {
    file_.emplace(path);
    stamp_ = file_->Stamp();
    length_ = stamp_.size;
    if (length_ > kLargestFile) {
      Abandon();
      fault_ = TransferFault{FaultKind::TooLarge, 0, length_, std::nullopt, FT_OK};
      return TransferResult::FileTooLarge;
    }
    if (!AtTarget([this] { return target_.Open(device_errors_); })) {
      Abandon();
      return TransferResult::DeviceSetupFailed;
    }
    target_open_ = true;
    return Stream(name);
  }

  // Runs a call of the target's: an IoError it throws is the target's file's.
  template <typename Call>
  auto AtTarget(Call call) -> decltype(call()) {
    try {
      return call();
    } catch (const IoError&) {
      target_failed_ = true;
      throw;
    }
  }

  // Sends count bytes of OutBuffer and returns how many went out. A write that timed out
  // is made again with the rest while the device takes bytes. Once a stop was asked for,
  // a time-out without a byte ends the section there (the trailer follows), or in the
  // trailer itself is a stall. On a failed write or a stall (no byte for kStallLimit),
  // closes everything, keeps the fault and sets failed_.
  uint32_t Send(uint32_t count, int64_t sent_before, bool trailer = false) {
    uint32_t done = 0;
    uint32_t unsent_before = 0;  // bytes of earlier writes that did not reach the device
    auto last_progress = now_();
    // Where the fault met the stream, and in the trailer how many of its bytes went out.
    const auto fault_at = [&](FaultKind kind, FT_STATUS status) {
      return TransferFault{kind, std::max<int64_t>(0, Sent(sent_before, done) - unsent_before), length_,
                           trailer ? std::optional<uint32_t>(done) : std::nullopt, status};
    };
    do {  // once at least: an empty file's one data write has nothing to send
      const auto [written, status, unsent] =
          AtTarget([&] { return target_.Write(OutBuffer.get() + done, count - done); });
      unsent_before = unsent;
      const uint32_t taken = std::min(written, count - done);
      done += taken;
      if (status != FT_OK) {
        Fail(TransferResult::WriteFailed, fault_at(FaultKind::WriteFailed, status));
        break;
      }
      if (done == count) break;
      const auto time = now_();
      if (taken > 0) last_progress = time;
      const bool stopped = !active_ && taken == 0;
      if (stopped && !trailer) break;
      if (stopped || time - last_progress >= kStallLimit) {
        Fail(TransferResult::DeviceStalled, fault_at(FaultKind::Stalled, FT_OK));
        break;
      }
    } while (done < count);
    return done;
  }

  // The data bytes that reached the device.
  int64_t Sent(int64_t sent_before, uint32_t done) const { return sent_before + (data_started_ ? done : 0); }

  void Fail(TransferResult result, const TransferFault& fault) {
    failed_ = result;
    CloseTarget();
    Abandon();
    fault_ = fault;
  }

  // Preamble, name field and size field; false when a stop cut one of them short.
  bool SendHeader(const std::u16string& name) {
    using namespace upload_stream;
    uint8_t* const out = OutBuffer.get();
    PutPreamble(out);
    if (Send(kPreambleSize, 0) < kPreambleSize) return false;
    const auto field = NameField(ToWindows1251(name));
    std::memcpy(out, field.data(), field.size());
    if (Send(kNameFieldSize, 0) < kNameFieldSize) return false;
    PutSizeField(static_cast<uint32_t>(length_), out);
    return Send(kSizeFieldSize, 0) == kSizeFieldSize;
  }

  // Up to size bytes of the file; a read error keeps its error in read_error_ and reads as
  // the end of the file, so that the stream ends properly.
  size_t Read(uint8_t* out, size_t size) {
    try {
      return file_->Read(out, size);
    } catch (const IoError& error) {
      read_error_.emplace(error);
      return 0;
    }
  }

  // Whether the file's length or time of modification is no longer what it was at the start.
  bool FileChangedSinceStart() {
    try {
      return file_->Stamp() != stamp_;
    } catch (const IoError& error) {
      read_error_.emplace(error);
      return false;
    }
  }

  TransferResult Stream(const std::u16string& name) {
    using namespace upload_stream;
    uint8_t* const out = OutBuffer.get();
    observer_.Started(static_cast<uint32_t>(length_));

    const bool header_sent = SendHeader(name);
    if (failed_) return *failed_;

    data_started_ = true;
    int64_t remaining = length_;
    bool file_shrank = false;
    // A stop asked for before the first block (during the device's set-up) sends no data.
    if (header_sent && active_) do {
      // Never more than announced, even if the file grows while it is sent.
      const size_t wanted = static_cast<size_t>(std::min<int64_t>(kBlockSize, remaining));
      const size_t n = Read(out, wanted);
      if (read_error_) break;
      if (n == 0 && remaining > 0) {
        file_shrank = true;
        break;
      }
      remaining -= Send(static_cast<uint32_t>(n), length_ - remaining);
      if (failed_) return *failed_;
      observer_.Progress(static_cast<uint32_t>(length_ - remaining));
    } while (remaining > 0 && active_);
    data_started_ = false;
    const int64_t sent = length_ - remaining;
    // A stream that a stop cut short says so already.
    const bool file_changed = header_sent && remaining == 0 && !read_error_ && FileChangedSinceStart();

    std::memset(out, 0, kTrailerSize);
    AtTarget([this] { target_.PrepareTrailer(); });
    Send(kTrailerSize, sent, true);
    // The device's failure is said; a read error before it is still said.
    if (failed_) return *failed_;

    const std::optional<IoError> close_error = CloseFileAfterStream();
    CloseTarget();
    if (read_error_) {
      cut_ = IncompleteFile{sent, length_};
      return TransferResult::FileFailed;
    }
    if (close_error) observer_.Warning(TransferWarning{*close_error});

    if (file_shrank || file_changed) {
      fault_ = TransferFault{file_shrank ? FaultKind::FileShrank : FaultKind::FileChanged, sent, length_, std::nullopt,
                             FT_OK};
      return TransferResult::FileChanged;
    }
    return !header_sent || remaining > 0 ? TransferResult::Stopped : TransferResult::Completed;
  }

  // The stream is complete: a failing close of the input loses nothing. Returns the
  // error to warn of once the device is closed too.
  std::optional<IoError> CloseFileAfterStream() {
    std::optional<IoError> failure;
    try {
      file_->Close();
    } catch (const IoError& error) {
      failure.emplace(error);
    }
    file_.reset();
    return failure;
  }

  // Closes what is still open, quietly.
  void Abandon() {
    if (target_open_) CloseTarget();
    file_.reset();
  }

  void CloseTarget() {
    target_open_ = false;
    AtTarget([this] { target_.Close(); });
  }

  TransferObserver& observer_;
  UploadTarget& target_;
  const std::atomic<bool>& active_;
  const TransferClock& now_;
  std::optional<TransferResult> failed_;
  std::optional<TransferFault> fault_;
  std::vector<DeviceError> device_errors_;
  // The one staging buffer of every write: a block of the file, or a section of the stream.
  std::unique_ptr<uint8_t[]> OutBuffer = std::make_unique<uint8_t[]>(upload_stream::kBlockSize);
  std::optional<InputFile> file_;
  FileStamp stamp_;
  int64_t length_ = 0;
  // A read error, said once everything is closed; with what the device received when the
  // closing zero bytes went out after it.
  std::optional<IoError> read_error_;
  std::optional<IncompleteFile> cut_;
  bool data_started_ = false;
  bool target_open_ = false;
  bool target_failed_ = false;
};

}  // namespace

TransferResult RunTransfer(TransferObserver& observer, UploadTarget& target, const std::filesystem::path& file,
                           const std::u16string& name, const std::atomic<bool>& transfer_active,
                           const TransferClock& now) {
  if (name.empty()) return TransferResult::NotStarted;
  const TransferEnd end = Transfer(observer, target, transfer_active, now).Run(file, name);
  observer.Ended(end);
  return end.result;
}

std::optional<TransferFault> FileRefusal(const std::filesystem::path& file) {
  InputFile input(file);
  const int64_t length = input.Stamp().size;
  input.Close();
  if (length <= kLargestFile) return std::nullopt;
  return TransferFault{FaultKind::TooLarge, 0, length, std::nullopt, FT_OK};
}
