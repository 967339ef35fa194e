#include "transfer.h"

#include <cstring>
#include <memory>
#include <optional>

#include "D2XXUnit.h"
#include "file_layer.h"
#include "name_text.h"
#include "upload_stream.h"

DeviceTarget::DeviceTarget(std::string description) : description_(std::move(description)) {}
DeviceTarget::DeviceTarget(SerialNumber serial) : serial_(std::move(serial.text)) {}

bool DeviceTarget::Open() {
  using namespace D2XXUnit;
  const FT_STATUS opened = serial_.empty() ? Open_USB_Device_By_Device_Description(description_)
                                           : Open_USB_Device_By_Serial_Number(serial_);
  if (opened != FT_OK) return false;
  BaudRate = kLineBaudRate;
  if (Reset_Device() != FT_OK || Set_Device_Baud_Rate() != FT_OK || Set_Device_Timeouts(0, 0) != FT_OK) {
    const ErrorReportSuspended quiet;  // the set-up's failure has been shown
    Close_Device();
    return false;
  }
  return true;
}

// The stream's writes are checked by the transfer, which shows one box for a failure.
WriteResult DeviceTarget::Write(const uint8_t* bytes, uint32_t count) {
  const D2XXUnit::ErrorReportSuspended quiet;
  const uint32_t written = D2XXUnit::Write_Out_Buffer(bytes, count);
  return {written, D2XXUnit::LastWriteStatus};
}

void DeviceTarget::PrepareTrailer() {
  const D2XXUnit::ErrorReportSuspended quiet;
  D2XXUnit::Set_Device_Timeouts(1000, 1000);
}

void DeviceTarget::Close() {
  const D2XXUnit::ErrorReportSuspended quiet;
  D2XXUnit::Close_Device();
}

namespace {

constexpr int64_t kLargestFile = 0x7FFFFFFF;

void ToIdle(TransferWindow& window) {
  window.SetButtonsState(ButtonsState::Idle);
  window.SetProgressPosition(0);
}

std::string WriteFailureText(FT_STATUS status, uint32_t written, uint32_t count, int64_t sent, int64_t length) {
  std::string text = status != FT_OK ? "FT_Write" + D2XXUnit::StatusText(status)
                                     : "FT_Write sent " + std::to_string(written) + " of " +
                                           std::to_string(count) + " bytes.";
  text += "\nThe file was not sent completely (" + std::to_string(sent) + " of " + std::to_string(length) +
          " bytes reached the device). Check the device and its cable, then send the file again.";
  return text;
}

class Transfer {
 public:
  Transfer(TransferWindow& window, UploadTarget& target, const std::atomic<bool>& active)
      : window_(window), target_(target), active_(active) {}

  TransferResult Run(const std::filesystem::path& path, const std::u16string& name) {
    window_.SetButtonsState(ButtonsState::Transferring);
    try {
      file_.emplace(path);
      length_ = file_->Length();
      if (length_ > kLargestFile) {
        Abandon();
        D2XXUnit::ShowErrorBox("The file is too large to send: it has " + std::to_string(length_) +
                                   " bytes, and the device takes at most " + std::to_string(kLargestFile) +
                                   " bytes (just under 2 GiB).",
                               FT_OK);
        return TransferResult::FileTooLarge;
      }
      if (!target_.Open()) {
        Abandon();
        return TransferResult::DeviceSetupFailed;
      }
      target_open_ = true;
      return Stream(name);
    } catch (...) {
      // A file error (or any other) ends the transfer with everything closed.
      if (target_open_) CloseTarget();
      Abandon();
      throw;
    }
  }

 private:
  // Sends count bytes of OutBuffer; on a failed or short write closes everything and
  // shows the box.
  bool Send(uint32_t count, int64_t sent_before) {
    const auto [written, status] = target_.Write(OutBuffer.get(), count);
    if (status == FT_OK && written == count) return true;
    const int64_t sent = sent_before + (data_started_ ? std::min(written, count) : 0);
    CloseTarget();
    Abandon();
    D2XXUnit::ShowErrorBox(WriteFailureText(status, written, count, sent, length_), status);
    return false;
  }

  TransferResult Stream(const std::u16string& name) {
    using namespace upload_stream;
    uint8_t* const out = OutBuffer.get();
    window_.StartProgress(static_cast<uint32_t>(length_));

    PutPreamble(out);
    if (!Send(kPreambleSize, 0)) return TransferResult::WriteFailed;

    const auto field = NameField(ToWindows1251(name));
    std::memcpy(out, field.data(), field.size());
    if (!Send(kNameFieldSize, 0)) return TransferResult::WriteFailed;

    PutSizeField(static_cast<uint32_t>(length_), out);
    if (!Send(kSizeFieldSize, 0)) return TransferResult::WriteFailed;

    data_started_ = true;
    int64_t remaining = length_;
    bool file_shrank = false;
    // A stop asked for before the first block (during the device's set-up) sends no data.
    if (active_) do {
      // Never more than announced, even if the file grows while it is sent.
      const size_t wanted = static_cast<size_t>(std::min<int64_t>(kBlockSize, remaining));
      const size_t n = file_->Read(out, wanted);
      if (n == 0 && remaining > 0) {
        file_shrank = true;
        break;
      }
      if (!Send(static_cast<uint32_t>(n), length_ - remaining)) return TransferResult::WriteFailed;
      remaining -= static_cast<int64_t>(n);
      window_.SetProgressPosition(static_cast<uint32_t>(length_ - remaining));
      window_.ProcessPendingEvents();
    } while (remaining > 0 && active_);
    data_started_ = false;
    const int64_t sent = length_ - remaining;

    std::memset(out, 0, kTrailerSize);
    target_.PrepareTrailer();
    if (!Send(kTrailerSize, sent)) return TransferResult::WriteFailed;

    ToIdle(window_);
    const std::string close_warning = CloseFileAfterStream();
    CloseTarget();
    if (!close_warning.empty()) window_.ShowWarning(close_warning);

    if (file_shrank) {
      D2XXUnit::ShowErrorBox("The file changed while it was being sent: it ended after " + std::to_string(sent) +
                             " of the announced " + std::to_string(length_) +
                                 " bytes, so the device received an incomplete file. Send it again.",
                             FT_OK);
      return TransferResult::FileChanged;
    }
    return remaining > 0 ? TransferResult::Stopped : TransferResult::Completed;
  }

  // The stream is complete: a failing close of the input loses nothing. Returns the
  // warning to show once the device is closed too, or "".
  std::string CloseFileAfterStream() {
    std::string warning;
    try {
      file_->Close();
    } catch (const IoError& error) {
      warning = "The file was sent, but closing it afterwards failed: " + std::string(error.what()) + ".";
    }
    file_.reset();
    return warning;
  }

  void Abandon() {
    file_.reset();
    ToIdle(window_);
  }

  void CloseTarget() {
    target_open_ = false;
    target_.Close();
  }

  TransferWindow& window_;
  UploadTarget& target_;
  const std::atomic<bool>& active_;
  // The one staging buffer of every write: a block of the file, or a section of the stream.
  std::unique_ptr<uint8_t[]> OutBuffer = std::make_unique<uint8_t[]>(upload_stream::kBlockSize);
  std::optional<InputFile> file_;
  int64_t length_ = 0;
  bool data_started_ = false;
  bool target_open_ = false;
};

}  // namespace

TransferResult RunTransfer(TransferWindow& window, UploadTarget& target, const std::filesystem::path& file,
                           const std::atomic<bool>& transfer_active) {
  const std::u16string name = window.NameText();
  if (name.empty()) return TransferResult::NotStarted;
  return Transfer(window, target, transfer_active).Run(file, name);
}
