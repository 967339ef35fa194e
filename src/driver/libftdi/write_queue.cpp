/*
 * Keeps up to kTransfers bulk transfers in flight on one endpoint and drives libusb's event loop
 * from whichever thread calls, with every public call running under lock_. A short write while
 * nothing is in flight or given back goes into held_; any other write submits held_, then
 * backlog_, then its own bytes into free slots, waiting whenever both slots are busy. A failure,
 * or no progress within the time-out, calls Unwind, which cancels the transfers, counts the
 * caller's unsent bytes and puts earlier bytes back in front of backlog_ (or into lost_ after a
 * failure). The holder thread sends held_ once it has waited hold_limit_.
 */
#include "write_queue.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include <sys/time.h>

namespace {

using Clock = std::chrono::steady_clock;

// The libusb error a transfer's end stands for.
int ErrorOf(libusb_transfer_status status) {
  // Unwind never passes COMPLETED, CANCELLED or TIMED_OUT here; any other status without a mapping
  // of its own becomes LIBUSB_ERROR_IO.
  switch (status) {
    case LIBUSB_TRANSFER_NO_DEVICE: return LIBUSB_ERROR_NO_DEVICE;
    case LIBUSB_TRANSFER_STALL: return LIBUSB_ERROR_PIPE;
    case LIBUSB_TRANSFER_OVERFLOW: return LIBUSB_ERROR_OVERFLOW;
    default: return LIBUSB_ERROR_IO;
  }
}

}  // namespace

WriteQueue::WriteQueue(libusb_context* usb, libusb_device_handle* handle, unsigned char endpoint,
                       std::chrono::milliseconds hold_limit)
    : usb_(usb), handle_(handle), endpoint_(endpoint), hold_limit_(hold_limit) {
  // Every slot enters free_ with a kLargestTransfer buffer even when its transfer could not be
  // allocated; ready_ then reports that.
  for (Slot& slot : slots_) {
    slot.transfer = libusb_alloc_transfer(0);
    if (slot.transfer == nullptr) ready_ = false;
    slot.bytes.resize(kLargestTransfer);
    free_.push_back(&slot);
  }
  // The queue's thread takes no signal: one that the program waits for interrupts its own calls.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  // The new thread inherits the creating thread's mask, so all signals are blocked only around its
  // creation and the caller's mask comes back afterwards.
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    holder_ = std::thread([this] { SendHeldInTime(); });
  } catch (const std::system_error&) {
    ready_ = false;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

WriteQueue::~WriteQueue() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    // closing_ is set under lock_ so the holder cannot miss it between its predicate check and its
    // wait.
    closing_ = true;
  }
  held_changed_.notify_one();
  if (holder_.joinable()) holder_.join();
  // Runs after the holder is joined, so no thread submits held bytes while transfers are
  // cancelled; call 0 matches no call, so every unsent byte goes to backlog_.
  Unwind(0);
  for (Slot& slot : slots_) libusb_free_transfer(slot.transfer);
}

void WriteQueue::SendHeldInTime() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    held_changed_.wait(hold, [this] { return closing_ || !held_.empty(); });
    if (closing_) return;
    // Sent by a call before they are due, or by this thread when they are.
    const auto due = held_since_ + hold_limit_;
    // Example: with hold_limit_ at 10 ms and bytes held at t=0, a wake at t=4 waits until t=10 and
    // submits then; if a call took the held bytes in between, held_ is empty and the loop sleeps
    // again.
    if (Clock::now() >= due) {
      SubmitHeld();
    } else {
      held_changed_.wait_until(hold, due);
    }
  }
}

// Only marks the slot; Reap and Unwind read the transfer's status and length afterwards.
void LIBUSB_CALL WriteQueue::Completed(libusb_transfer* transfer) { static_cast<Slot*>(transfer->user_data)->done = true; }

// Copies the bytes, so the caller's buffer may change once this returns; success moves
// free_.back() to in_flight_, so slot must be that entry. A failed submit leaves the slot free and
// sets error_, which later writes report.
bool WriteQueue::Submit(Slot* slot, const uint8_t* bytes, uint32_t size, uint64_t call) {
  std::memcpy(slot->bytes.data(), bytes, size);
  slot->call = call;
  slot->done = false;
  // No time-out of libusb's: the queue keeps its own, from the last transfer that ended.
  libusb_fill_bulk_transfer(slot->transfer, handle_, endpoint_, slot->bytes.data(), static_cast<int>(size),
                            Completed, slot, 0);
  const int result = libusb_submit_transfer(slot->transfer);
  if (result < 0) {
    error_ = result;
    return false;
  }
  free_.pop_back();
  in_flight_.push_back(slot);
  written_ = true;
  return true;
}

void WriteQueue::SubmitHeld() {
  if (held_.empty()) return;
  if (error_ != LIBUSB_SUCCESS || free_.empty() ||
      !Submit(free_.back(), held_.data(), static_cast<uint32_t>(held_.size()), 0)) {
    // Held bytes were already counted by their writes, so bytes that cannot be sent are added to
    // lost_ rather than given back.
    lost_ += static_cast<uint32_t>(held_.size());
  }
  held_.clear();
}

void WriteQueue::Pump(Clock::time_point deadline) {
  // Sleeps in the event loop: at most a second at a time, so that no deadline is missed.
  const auto now = Clock::now();
  // Example: a deadline 2.5 s away gives a 1 s wait; one already past gives a zero wait, which
  // only handles pending events.
  const auto wait = std::min<Clock::duration>(deadline > now ? deadline - now : Clock::duration::zero(),
                                              std::chrono::seconds(1));
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
  timeval tv{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
  int completed = 0;
  libusb_handle_events_timeout_completed(usb_, &tv, &completed);
}

bool WriteQueue::Reap() {
  // Only a done prefix is taken, so a finished second transfer waits behind an unfinished first; a
  // short or failed front transfer stays in_flight_ for Unwind.
  while (!in_flight_.empty() && in_flight_.front()->done) {
    Slot* slot = in_flight_.front();
    if (slot->transfer->status != LIBUSB_TRANSFER_COMPLETED ||
        slot->transfer->actual_length != slot->transfer->length) {
      return false;
    }
    in_flight_.pop_front();
    free_.push_back(slot);
    last_progress_ = Clock::now();
  }
  return true;
}

uint32_t WriteQueue::Unwind(uint64_t call) {
  // Cancelled transfers still end through Completed, so the loop pumps until every slot is done
  // before lengths are read.
  for (Slot* slot : in_flight_) {
    if (!slot->done) libusb_cancel_transfer(slot->transfer);
  }
  while (std::any_of(in_flight_.begin(), in_flight_.end(), [](const Slot* s) { return !s->done; })) {
    Pump(Clock::now() + std::chrono::milliseconds(100));
  }
  uint32_t own = 0;
  std::deque<uint8_t> back;
  for (Slot* slot : in_flight_) {
    const libusb_transfer* t = slot->transfer;
    const auto status = t->status;
    // Only the first failure is kept; a cancelled or timed-out transfer is not counted as one.
    if (error_ == LIBUSB_SUCCESS && status != LIBUSB_TRANSFER_COMPLETED && status != LIBUSB_TRANSFER_CANCELLED &&
        status != LIBUSB_TRANSFER_TIMED_OUT) {
      error_ = ErrorOf(status);
    }
    const int actual = std::clamp(t->actual_length, 0, t->length);
    const uint32_t unsent = static_cast<uint32_t>(t->length - actual);
    // Example: a call whose 6144 and 3072 byte transfers sent 4000 and 0 gets 5216 back as its
    // own; other slots' rest goes in front of the existing backlog, which was queued after them.
    if (slot->call == call && call != 0) {
      own += unsent;
    } else {
      back.insert(back.end(), slot->bytes.begin() + actual, slot->bytes.begin() + t->length);
    }
    free_.push_back(slot);
  }
  in_flight_.clear();
  backlog_.insert(backlog_.begin(), back.begin(), back.end());
  // After a failure nothing is given back: the whole backlog, including bytes never submitted,
  // shows in Unsent as lost.
  if (error_ != LIBUSB_SUCCESS) {
    lost_ += static_cast<uint32_t>(backlog_.size());
    backlog_.clear();
  }
  return own;
}

WriteQueue::Waited WriteQueue::Wait(unsigned int timeout_ms, bool until_empty) {
  for (;;) {
    if (!Reap()) return Waited::Failed;
    if (until_empty ? in_flight_.empty() : !free_.empty()) return Waited::Done;
    // The time-out runs from last_progress_, not from this call: with 500 ms and the last transfer
    // ending 300 ms ago, at most 200 ms more are pumped.
    const auto deadline = timeout_ms == 0 ? Clock::time_point::max()
                                          : last_progress_ + std::chrono::milliseconds(timeout_ms);
    if (Clock::now() >= deadline) return Waited::TimedOut;
    Pump(deadline);
  }
}

WriteQueue::Outcome WriteQueue::Write(const uint8_t* bytes, uint32_t count, unsigned int timeout_ms) {
  const std::lock_guard<std::mutex> hold(lock_);
  const uint64_t call = ++call_;
  if (error_ != LIBUSB_SUCCESS) return {error_, 0};
  // Example: with nothing in flight a 200-byte header is held and reported queued; a next 900-byte
  // write makes 1100, not below 1024, so it is submitted behind those 200.
  if (in_flight_.empty() && backlog_.empty() && held_.size() + count < kHoldBelow) {
    // Only the first held bytes set held_since_, so later short writes do not extend the wait.
    if (held_.empty() && count > 0) {
      held_since_ = Clock::now();
      held_changed_.notify_one();
    }
    held_.insert(held_.end(), bytes, bytes + count);
    return {LIBUSB_SUCCESS, count};
  }
  SubmitHeld();
  if (error_ != LIBUSB_SUCCESS) return {error_, 0};
  uint32_t queued = 0;
  // Starts the time-out clock afresh so this write is not judged by an earlier transfer's age.
  last_progress_ = Clock::now();
  for (;;) {
    while (!free_.empty() && (!backlog_.empty() || queued < count)) {
      Slot* slot = free_.back();
      if (!backlog_.empty()) {
        // Backlog bytes are copied out of the deque because Submit needs contiguous bytes.
        const auto size = static_cast<std::ptrdiff_t>(std::min<size_t>(backlog_.size(), kTransferSize));
        const std::vector<uint8_t> earlier(backlog_.begin(), backlog_.begin() + size);
        if (!Submit(slot, earlier.data(), static_cast<uint32_t>(size), 0)) break;
        backlog_.erase(backlog_.begin(), backlog_.begin() + size);
      } else {
        const uint32_t left = count - queued;
        // A remainder up to kLargestTransfer goes whole: 20000 bytes become 6144, 6144 and 7712.
        const uint32_t size = left <= kLargestTransfer ? left : kTransferSize;
        if (!Submit(slot, bytes + queued, size, call)) break;
        queued += size;
      }
    }
    if (error_ == LIBUSB_SUCCESS && backlog_.empty() && queued == count) return {LIBUSB_SUCCESS, queued};
    if (error_ != LIBUSB_SUCCESS || Wait(timeout_ms, false) != Waited::Done) {
      // queued drops by this call's bytes that did not reach the chip, never below zero.
      return {error_, queued - std::min(queued, Unwind(call))};
    }
  }
}

WriteQueue::Outcome WriteQueue::Settle(unsigned int timeout_ms) {
  const std::lock_guard<std::mutex> hold(lock_);
  SubmitHeld();
  if (Wait(timeout_ms, true) == Waited::Done) return {error_, 0};
  // call_ is the last Write's number, so its unsent bytes are returned and earlier ones given
  // back.
  return {error_, Unwind(call_)};
}

void WriteQueue::Flush() {
  const std::lock_guard<std::mutex> hold(lock_);
  SubmitHeld();
}

uint32_t WriteQueue::Unsent() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return static_cast<uint32_t>(held_.size() + backlog_.size()) + lost_;
}

bool WriteQueue::Written() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return written_;
}

void WriteQueue::Clear() {
  const std::lock_guard<std::mutex> hold(lock_);
  written_ = false;
}
