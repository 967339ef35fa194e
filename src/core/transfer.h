// The transfer procedure: what Transmit does. Sends one file as the upload stream to a
// target, drives the window through TransferWindow, honours a stop between blocks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "file_layer.h"
#include "ftd2xx_calls.h"

inline constexpr const char* kDeviceDescription = "USB <-> Serial";
inline constexpr uint32_t kLineBaudRate = 921600;
// The stream's writes return after this long at most, with what went out by then, so that
// a device that stops taking data cannot hold the transfer.
inline constexpr uint32_t kStreamWriteTimeoutMs = 500;
// A write that gets no byte out for this long is a device fault.
inline constexpr std::chrono::milliseconds kStallLimit{5000};

enum class ButtonsState { Idle, Transferring };

// What the transfer needs of a window.
class TransferWindow {
 public:
  virtual ~TransferWindow() = default;
  // The name field's text.
  virtual std::u16string NameText() = 0;
  // Idle: Transmit and File enabled, Stop disabled. Transferring: the reverse.
  virtual void SetButtonsState(ButtonsState state) = 0;
  // Shows the progress bar with the range 0..maximum and the position 0.
  virtual void StartProgress(uint32_t maximum) = 0;
  virtual void SetProgressPosition(uint32_t position) = 0;
  // Handles every pending event (clicks, keys, paints) and returns when none is left.
  virtual void ProcessPendingEvents() = 0;
  // Tells the user of a problem that did not keep the file from being sent.
  virtual void ShowWarning(const std::string& text) = 0;
};

struct WriteResult {
  uint32_t written = 0;
  FT_STATUS status = FT_OK;
};

// Where the stream goes. The device link's target is DeviceTarget; the command line's
// --output writes to a file.
class UploadTarget {
 public:
  virtual ~UploadTarget() = default;
  // Opens and sets up the target for the stream; false when that failed, after the
  // failure has been shown and whatever was opened has been closed.
  virtual bool Open() = 0;
  // Sends count bytes; says how many went out and the driver's status. Fewer than count
  // with FT_OK: the write timed out, and the rest may be written again.
  virtual WriteResult Write(const uint8_t* bytes, uint32_t count) = 0;
  // Called once before the trailer is written.
  virtual void PrepareTrailer() = 0;
  virtual void Close() = 0;
};

// The device with the given USB description, through the device link: opened, reset, set
// to 921,600 baud and to a write time-out of kStreamWriteTimeoutMs, with errors reported;
// the stream's writes are made with error reporting off (the transfer checks them);
// before the trailer the time-outs become 1000 ms.
class DeviceTarget : public UploadTarget {
 public:
  struct SerialNumber {
    std::string text;
  };
  explicit DeviceTarget(std::string description = kDeviceDescription);
  // The same for the device with this USB serial number.
  explicit DeviceTarget(SerialNumber serial);
  bool Open() override;
  WriteResult Write(const uint8_t* bytes, uint32_t count) override;
  void PrepareTrailer() override;
  void Close() override;

 private:
  std::string description_;
  std::string serial_;  // opened by this when not empty
};

enum class TransferResult {
  NotStarted,         // empty name field
  Completed,          // the whole file and the trailer went out
  Stopped,            // Stop or a click on the window ended the data early; trailer sent
  DeviceSetupFailed,  // nothing was sent
  FileTooLarge,       // 2 GiB or more; nothing was opened on the device
  WriteFailed,        // a write failed; the stream was cut there
  DeviceStalled,      // the device took no byte for kStallLimit (or, after a stop, for a
                      // time-out); the stream was cut there
  FileChanged,        // the file ended before its announced length, or its size or time of
                      // modification changed while it was sent; trailer sent
};

// A file error met once the stream had begun (a read that failed): the data stopped there,
// the closing zero bytes went out, and the file and the target were closed. what(): the
// file error's own text, a full stop, then a line that says how much reached the device.
class StreamCutByFileError : public IoError {
 public:
  StreamCutByFileError(const IoError& cause, int64_t sent, int64_t length);
  // "I/O error 5 (Input/output error)"
  const std::string& cause() const { return cause_; }
  // "The device received an incomplete file: 40000 of 100000 bytes, then the closing zero bytes"
  const std::string& consequence() const { return consequence_; }

 private:
  std::string cause_;
  std::string consequence_;
};

// Runs one transfer of file to target. transfer_active: the caller sets it before the
// call; Stop clears it, and the data loop ends after the block being written (a transfer
// whose flag is already clear when its data would start sends no data block). Device,
// write and size problems, and a file that changed, are shown through the device link's
// error box. A file error (IoError) is thrown after the file and the target have been
// closed and the window set to Idle with the progress bar at 0: before the stream, with
// nothing opened on the target; once the stream has begun, as StreamCutByFileError after
// the closing zero bytes. now: the clock that measures a stall.
using TransferClock = std::function<std::chrono::steady_clock::time_point()>;
TransferResult RunTransfer(TransferWindow& window, UploadTarget& target, const std::filesystem::path& file,
                           const std::atomic<bool>& transfer_active,
                           const TransferClock& now = std::chrono::steady_clock::now);

// What the transfer checks of a file before it opens the target, for a caller that checks
// its files before anything else: the file opens as the transfer opens it (a regular file,
// without blocking) and is short enough to send. Nothing is read. Throws IoError for a
// file error; returns the refusal of a file too large (the transfer's text), or "".
std::string FileRefusal(const std::filesystem::path& file);
