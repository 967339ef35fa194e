// The transfer procedure: what Transmit does. Sends one file as the upload stream to a
// target, tells an observer what happens, honours a stop between blocks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "D2XXUnit.h"
#include "file_layer.h"
#include "ftd2xx_calls.h"

inline constexpr const char* kDeviceDescription = "USB <-> Serial";
inline constexpr uint32_t kLineBaudRate = 921600;
// The stream's writes return after this long at most, with what went out by then, so that
// a device that stops taking data cannot hold the transfer.
inline constexpr uint32_t kStreamWriteTimeoutMs = 500;
// A write that gets no byte out for this long is a device fault.
inline constexpr std::chrono::milliseconds kStallLimit{5000};
// The largest file the size field can announce.
inline constexpr int64_t kLargestFile = 0x7FFFFFFF;

struct WriteResult {
  uint32_t written = 0;
  FT_STATUS status = FT_OK;
  // Bytes of earlier writes that they counted and that did not reach the device.
  uint32_t unsent_before = 0;
};

// Where the stream goes. The device link's target is DeviceTarget; the command line's
// --output writes to a file.
class UploadTarget {
 public:
  virtual ~UploadTarget() = default;
  // Opens and sets up the target for the stream; false when that failed, after whatever was
  // opened has been closed. reported: the device link's errors on the way, in order.
  virtual bool Open(std::vector<DeviceError>& reported) = 0;
  // Sends count bytes; says how many went out and the driver's status. Fewer than count
  // with FT_OK: the write timed out, and the rest may be written again.
  virtual WriteResult Write(const uint8_t* bytes, uint32_t count) = 0;
  // Called once before the trailer is written.
  virtual void PrepareTrailer() = 0;
  virtual void Close() = 0;
  // The driver's diagnostics that no DeviceError carries (a failed write's, a close's), in
  // order, since the last take; after Close.
  virtual std::vector<std::string> TakeDiagnostics() { return {}; }
};

// The device with the given USB description, through a device link of its own: opened,
// reset, set to 921,600 baud and to a write time-out of kStreamWriteTimeoutMs, with errors
// reported;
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
  bool Open(std::vector<DeviceError>& reported) override;
  WriteResult Write(const uint8_t* bytes, uint32_t count) override;
  void PrepareTrailer() override;
  void Close() override;
  std::vector<std::string> TakeDiagnostics() override { return link_.TakeDiagnostics(); }
  const D2XXUnit& Link() const { return link_; }

 private:
  bool OpenLink();
  D2XXUnit link_;
  std::string description_;
  std::string serial_;  // opened by this when not empty
  bool trailer_ = false;  // the closing zero bytes are being written
};

enum class TransferResult {
  NotStarted,         // empty name field
  Completed,          // the whole file and the trailer went out
  Stopped,            // Stop or a click on the window ended the data early; trailer sent
  DeviceSetupFailed,  // nothing was sent; the device link's errors say why
  FileTooLarge,       // 2 GiB or more; nothing was opened on the device
  WriteFailed,        // a write failed; the stream was cut there
  DeviceStalled,      // the device took no byte for kStallLimit (or, after a stop, for a
                      // time-out); the stream was cut there
  FileChanged,        // the file ended before its announced length, or its size or time of
                      // modification changed while it was sent; trailer sent
  FileFailed,         // a file error: the file (or the target's file) could not be opened,
                      // read or written; everything was closed
};

enum class FaultKind {
  WriteFailed,  // a write failed with status
  Stalled,      // the device took no byte for kStallLimit (or, after a stop, for a time-out)
  TooLarge,     // the file has length bytes, more than kLargestFile; nothing was opened
  FileShrank,   // the file ended after sent of the announced length bytes; trailer sent
  FileChanged,  // the file's size or time of modification changed while it was sent; trailer sent
};

// A fault that is not a file error, as data: the texts render it (src/text).
struct TransferFault {
  FaultKind kind = FaultKind::WriteFailed;
  int64_t sent = 0;    // data bytes that reached the device
  int64_t length = 0;  // the announced length (TooLarge: the file's size)
  // A fault of the device in the closing zero bytes: how many of them went out.
  std::optional<uint32_t> trailer_sent;
  FT_STATUS status = FT_OK;  // the failed write's
  // All the data reached the device: only closing zero bytes are missing.
  bool InTrailerAfterAllData() const { return trailer_sent && sent == length; }
  bool operator==(const TransferFault&) const = default;
};

// The stream a file error cut short: sent of length data bytes, then the closing zero bytes.
struct IncompleteFile {
  int64_t sent = 0;
  int64_t length = 0;
  bool operator==(const IncompleteFile&) const = default;
};

// The file error that ended a transfer.
struct TransferFileError {
  IoError error;
  bool in_output = false;  // the target's file (--output's), not the file being sent
  // Once the stream had begun and its closing zero bytes went out, what the device got.
  std::optional<IncompleteFile> incomplete;
};

// A problem that did not keep the file from being sent: closing the file after the whole
// stream went out failed.
struct TransferWarning {
  IoError close_error;
};

// How a transfer ended: the one report of what went wrong.
struct TransferEnd {
  TransferResult result = TransferResult::NotStarted;
  // What the device link reported while the target was opened and set up, in order: each
  // is a box of its own, before the rest.
  std::vector<DeviceError> device_errors;
  std::optional<TransferFault> fault;
  std::optional<TransferFileError> file_error;  // with result FileFailed
  // The driver's diagnostics of the transfer's other calls (a failed write, a chip that
  // never said empty when closed), in order: they explain the fault or the file error.
  std::vector<std::string> diagnostics;
};

// What a transfer tells while it runs, on the thread that runs it: the window, the
// command line's progress line or a report follow it.
class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  // The stream starts: the size field announces length bytes.
  virtual void Started(uint32_t length) = 0;
  // sent data bytes have reached the target; after every block.
  virtual void Progress(uint32_t sent) = 0;
  // A problem that did not keep the file from being sent.
  virtual void Warning(const TransferWarning& warning) = 0;
  // The transfer has ended, with the file and the target closed.
  virtual void Ended(const TransferEnd& end) = 0;
};

// Sends file to target under name (the name field's text), and returns end's result. The
// observer is told of the stream's start, its progress and warnings, and always last of the
// end; for an empty name nothing at all is done or told (NotStarted). transfer_active: the
// caller sets it before the call; Stop clears it, and the data loop ends after the block
// being written (a transfer whose flag is already clear when its data would start sends no
// data block). A file error ends the transfer with the file and the target closed: before
// the stream with nothing opened on the target, once the stream has begun after the closing
// zero bytes. now: the clock that measures a stall.
using TransferClock = std::function<std::chrono::steady_clock::time_point()>;
TransferResult RunTransfer(TransferObserver& observer, UploadTarget& target, const std::filesystem::path& file,
                           const std::u16string& name, const std::atomic<bool>& transfer_active,
                           const TransferClock& now = std::chrono::steady_clock::now);

// What the transfer checks of a file before it opens the target, for a caller that checks
// its files before anything else: the file opens as the transfer opens it (a regular file,
// without blocking) and is short enough to send. Nothing is read. Throws IoError for a
// file error; returns the refusal of a file too large (the transfer's fault), or nothing.
std::optional<TransferFault> FileRefusal(const std::filesystem::path& file);
