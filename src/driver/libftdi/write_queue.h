// Bulk writes to the chip kept queued through libusb's asynchronous calls, so that the next
// bytes are on their way before the chip's small transmit buffer runs dry. The bytes go out
// in the order they were queued; what reached the chip is counted from the transfers' own
// actual lengths.
//
// A short write while nothing is in flight (the stream's header) is held and goes out in
// front of the next write, so the line starts with a block behind it, not with a few
// hundred bytes that a preemption of the sender would let run dry. Any other call sends the
// held bytes first, and a thread of the queue's own sends them once they have waited
// kHoldLimit, so the chip never waits long for bytes a write has counted.
#pragma once

#include <libusb.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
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
  // Writes are held while the bytes held stay below kHoldBelow (11 ms of line), for at most
  // kHoldLimit: longer than the preemptions of a sender on a busy machine, short to the device.
  static constexpr uint32_t kHoldBelow = 1024;
  static constexpr std::chrono::milliseconds kHoldLimit{10};

  // What a call did to its own bytes: error is the libusb error of a failed transfer
  // (LIBUSB_SUCCESS when none failed), queued the call's bytes that are queued or arrived.
  struct Outcome {
    int error;
    uint32_t queued;
  };

  // hold_limit: how long held bytes wait for the next call.
  WriteQueue(libusb_context* usb, libusb_device_handle* handle, unsigned char endpoint,
             std::chrono::milliseconds hold_limit = kHoldLimit);
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // False when the transfers or the queue's thread could not be made.
  bool Ready() const { return ready_; }

  // Queues count bytes behind those already queued (first the ones a time-out gave back),
  // or holds them, and returns once they all are. On a failed transfer, or when no transfer
  // ended for timeout_ms (0: no limit), everything still queued is cancelled: queued is then
  // the call's bytes that reached the chip. A failure stays: every later call reports it.
  Outcome Write(const uint8_t* bytes, uint32_t count, unsigned int timeout_ms);

  // Waits until every queued transfer has ended, as Write waits; queued is then the last
  // Write's bytes that it counted and that did not reach the chip.
  Outcome Settle(unsigned int timeout_ms);

  // Sends the held bytes now.
  void Flush();

  // Bytes that earlier writes counted and that are not on the chip: held, given back by a
  // time-out (to be sent first by the next write) or lost in a failed transfer.
  uint32_t Unsent() const;

  // Whether bytes were queued since the last call of Clear (the chip may still hold some).
  bool Written() const;
  void Clear();

 private:
  struct Slot {
    libusb_transfer* transfer = nullptr;
    std::vector<uint8_t> bytes;
    uint64_t call = 0;  // 0: bytes of an earlier call, given back by a time-out
    bool done = false;
  };

  static void LIBUSB_CALL Completed(libusb_transfer* transfer);
  bool Submit(Slot* slot, const uint8_t* bytes, uint32_t size, uint64_t call);
  // Submits the held bytes as a transfer of earlier calls (nothing is in flight while bytes
  // are held); counts them lost when that fails.
  void SubmitHeld();
  // The queue's own thread: sends bytes held for hold_limit_.
  void SendHeldInTime();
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
  std::chrono::milliseconds hold_limit_;
  std::vector<uint8_t> held_;
  std::chrono::steady_clock::time_point held_since_;
  // Every call holds the lock throughout, so the queue's thread only sends between calls.
  mutable std::mutex lock_;
  std::condition_variable held_changed_;
  bool closing_ = false;
  std::thread holder_;
};
