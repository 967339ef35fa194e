// Bulk writes to the chip kept queued through libusb's asynchronous calls, so that the next
// bytes are on their way before the chip's small transmit buffer runs dry. The bytes go out
// in the order they were queued; what reached the chip is counted from the transfers' own
// actual lengths.
#pragma once

#include <libusb.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

class WriteQueue {
 public:
  // Two transfers in flight keep the endpoint busy while one completes. A write is cut
  // into transfers of kTransferSize, its last one taking up to half as much again, so that
  // when a write of a 32 KiB block returns its last 8 KiB are still to go (89 ms of line at
  // 921,600 baud, against the 1.4 ms an FT232R holds). Never more than 15 KiB is queued
  // (167 ms), far inside any write time-out, and a write of 16 KiB still waits for the chip.
  static constexpr int kTransfers = 2;
  static constexpr int kTransferSize = 6144;
  static constexpr int kLargestTransfer = kTransferSize + kTransferSize / 2;

  // What a call did to its own bytes: error is the libusb error of a failed transfer
  // (LIBUSB_SUCCESS when none failed), queued the call's bytes that are queued or arrived.
  struct Outcome {
    int error;
    uint32_t queued;
  };

  WriteQueue(libusb_context* usb, libusb_device_handle* handle, unsigned char endpoint);
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // False when the transfers could not be allocated.
  bool Ready() const { return ready_; }

  // Queues count bytes behind those already queued (first the ones a time-out gave back)
  // and returns once they all are. On a failed transfer, or when no transfer ended for
  // timeout_ms (0: no limit), everything still queued is cancelled: queued is then the
  // call's bytes that reached the chip. A failure stays: every later call reports it.
  Outcome Write(const uint8_t* bytes, uint32_t count, unsigned int timeout_ms);

  // Waits until every queued transfer has ended, as Write waits; queued is then the last
  // Write's bytes that it counted and that did not reach the chip.
  Outcome Settle(unsigned int timeout_ms);

  // Bytes that earlier writes counted and that are not on the chip: given back by a
  // time-out (to be sent first by the next write) or lost in a failed transfer.
  uint32_t Unsent() const { return static_cast<uint32_t>(backlog_.size()) + lost_; }

  // Whether bytes were queued since the last call of Clear (the chip may still hold some).
  bool Written() const { return written_; }
  void Clear() { written_ = false; }

 private:
  struct Slot {
    libusb_transfer* transfer = nullptr;
    std::vector<uint8_t> bytes;
    uint64_t call = 0;  // 0: bytes of an earlier call, given back by a time-out
    bool done = false;
  };

  static void LIBUSB_CALL Completed(libusb_transfer* transfer);
  bool Submit(Slot* slot, const uint8_t* bytes, uint32_t size, uint64_t call);
  // Runs the event loop once, until a transfer ends or until deadline.
  void Pump(std::chrono::steady_clock::time_point deadline);
  // Takes the transfers at the front that ended well; false when the first ended otherwise.
  bool Reap();
  // Cancels what is queued and waits for it; returns the bytes of call that did not reach
  // the chip, gives earlier bytes back (or counts them lost after a failure).
  uint32_t Unwind(uint64_t call);
  enum class Waited { Done, TimedOut, Failed };
  // Runs the event loop until a transfer is free (until_empty: until none is queued), a
  // transfer failed, or no transfer ended for timeout_ms (0: no limit).
  Waited Wait(unsigned int timeout_ms, bool until_empty);

  libusb_context* usb_;
  libusb_device_handle* handle_;
  unsigned char endpoint_;
  Slot slots_[kTransfers];
  std::deque<Slot*> in_flight_;
  std::vector<Slot*> free_;
  std::deque<uint8_t> backlog_;
  uint32_t lost_ = 0;
  int error_ = LIBUSB_SUCCESS;
  uint64_t call_ = 0;
  bool written_ = false;
  bool ready_ = true;
  std::chrono::steady_clock::time_point last_progress_;
};
