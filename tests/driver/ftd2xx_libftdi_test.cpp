// The six driver calls over the real libftdi1, against the emulated chip (the stand-in
// libusb-1.0 that CTest puts on LD_LIBRARY_PATH).
#include <ftdi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "D2XXUnit.h"
#include "expected_stream.h"
#include "file_contents.h"
#include "ftd2xx_calls.h"
#include "temp_dir.h"
#include "transfer.h"
#include "write_queue.h"

namespace {

constexpr const char* kDescription = "USB <-> Serial";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// True when every line of wanted appears in lines, in that order.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  size_t next = 0;
  for (const auto& line : lines) {
    if (next < wanted.size() && line == wanted[next]) ++next;
  }
  return next == wanted.size();
}

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("LD_LIBRARY_PATH"), nullptr) << "needs the emulated chip on LD_LIBRARY_PATH";
    Emulate("");
    FTL_TakeDiagnostics(nullptr);
  }
  void TearDown() override {
    if (handle_ != nullptr) FT_Close(handle_);
    unsetenv("EMULATED_FTDI_FAULT");
    unsetenv("EMULATED_FTDI_DEVICES");
    unsetenv("EMULATED_FTDI_PACED");
    unsetenv("EMULATED_FTDI_PRODUCT");
  }

  // The chip reads these at the next open; a changed fault setting gives a fresh chip.
  void Emulate(const char* fault) {
    setenv("EMULATED_FTDI_OUTPUT", (dir_.path() / "received").c_str(), 1);
    setenv("EMULATED_FTDI_LOG", (dir_.path() / "log").c_str(), 1);
    setenv("EMULATED_FTDI_QUEUE_LOG", (dir_.path() / "queue").c_str(), 1);
    setenv("EMULATED_FTDI_FAULT", fault, 1);
  }

  FT_STATUS Open(const char* description = kDescription) {
    return FT_OpenEx(const_cast<char*>(description), FT_OPEN_BY_DESCRIPTION, &handle_);
  }

  std::vector<uint8_t> Received() const { return ReadBytes(dir_.path() / "received"); }
  std::vector<std::string> Log() const { return Lines(ReadText(dir_.path() / "log")); }
  // The chip's view of the queue: submits with the transfers in flight, modem status
  // polls, resets and closes.
  std::vector<std::string> QueueLog() const { return Lines(ReadText(dir_.path() / "queue")); }

  // Empties one of the chip's files, which it keeps open.
  void Truncate(const char* name) const { std::ofstream(dir_.path() / name, std::ios::trunc); }

  // Writes data in writes of step bytes; every one is queued whole.
  void WriteAll(const std::vector<uint8_t>& data, size_t step) {
    for (size_t at = 0; at < data.size(); at += step) {
      const auto size = static_cast<uint32_t>(std::min(step, data.size() - at));
      uint32_t written = 0;
      ASSERT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data() + at), size, &written), FT_OK);
      ASSERT_EQ(written, size);
    }
  }

  TempDir dir_;
  FT_HANDLE handle_ = nullptr;
};

TEST_F(DriverTest, SetsUpTheLineWritesEveryByteAndGivesTheSerialDriverBack) {
  ASSERT_EQ(Open(), FT_OK);
  ASSERT_NE(handle_, nullptr);
  EXPECT_EQ(FT_ResetDevice(handle_), FT_OK);
  EXPECT_EQ(FT_SetBaudRate(handle_, 921600), FT_OK);
  EXPECT_EQ(FT_SetTimeouts(handle_, 0, 0), FT_OK);

  // More than one USB transfer, and not a multiple of one.
  const auto data = expected::Pattern(3 * 4096 + 17);
  uint32_t written = 12345;
  EXPECT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), static_cast<uint32_t>(data.size()), &written),
            FT_OK);
  EXPECT_EQ(written, data.size());
  EXPECT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), 0, &written), FT_OK);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(FT_Close(handle_), FT_OK);
  handle_ = nullptr;

  EXPECT_EQ(Received(), data);
  const auto log = Log();
  EXPECT_TRUE(InOrder(log, {"detach kernel driver", "claim", "reset value=0x0000 index=0x0001",
                            "baudrate value=0x8003 index=0x0000", "release", "attach kernel driver", "close"}))
      << ReadText(dir_.path() / "log");
  // 921,600 baud is set with the divisor 3.25 (923,077 baud) and nothing else after it.
  EXPECT_EQ(log[log.size() - 4], "baudrate value=0x8003 index=0x0000");
}

TEST_F(DriverTest, OpenStatuses) {
  struct Case {
    const char* fault;
    const char* description;
    uint32_t flags;
    FT_STATUS status;
  };
  const Case cases[] = {
      {"absent", kDescription, FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_FOUND},
      {"", "USB <-> Serial Cable", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_FOUND},
      {"", "USB <-> Seria", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_FOUND},
      {"", "", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_FOUND},
      {"refuse", kDescription, FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_OPENED},
      {"busy", kDescription, FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_OPENED},
      {"absent", "EMU00001", FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_FOUND},
      {"", "EMU00002", FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_FOUND},
      {"", "EMU0000", FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_FOUND},
      {"", kDescription, FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_FOUND},
      {"", "EMU00001", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_FOUND},
      {"refuse", "EMU00001", FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_OPENED},
      {"busy", "EMU00001", FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_OPENED},
      {"", kDescription, 3, FT_INVALID_PARAMETER},
      {"", kDescription, 4, FT_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    Emulate(c.fault);
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(FT_OpenEx(const_cast<char*>(c.description), c.flags, &handle), c.status)
        << c.fault << " \"" << c.description << "\" " << c.flags;
    EXPECT_EQ(handle, nullptr);
  }
  // A device that another handle holds is busy too, and free again once that one closes.
  Emulate("");
  ASSERT_EQ(Open(), FT_OK);
  FT_HANDLE second = nullptr;
  EXPECT_EQ(FT_OpenEx(const_cast<char*>(kDescription), FT_OPEN_BY_DESCRIPTION, &second), FT_DEVICE_NOT_OPENED);
  EXPECT_EQ(FT_Close(handle_), FT_OK);
  handle_ = nullptr;
  EXPECT_EQ(Open(), FT_OK);
}

// Three converters, two with the same description: the serial number picks one, the
// description the first that has it; each one's bytes reach that one alone.
TEST_F(DriverTest, SeveralConvertersOpenedBySerialNumberOrDescription) {
  setenv("EMULATED_FTDI_DEVICES", "EMU00001,EMU00002,EMU00003=FT232R USB UART", 1);
  setenv("EMULATED_FTDI_OUTPUT", (dir_.path() / "received.%s").c_str(), 1);
  setenv("EMULATED_FTDI_FAULT_EMU00001", "absent", 1);
  struct Case {
    const char* text;
    uint32_t flags;
    const char* opened;  // the serial number of the chip that gets the bytes
  };
  const Case cases[] = {
      {"EMU00003", FT_OPEN_BY_SERIAL_NUMBER, "EMU00003"},
      {"EMU00002", FT_OPEN_BY_SERIAL_NUMBER, "EMU00002"},
      {kDescription, FT_OPEN_BY_DESCRIPTION, "EMU00002"},  // EMU00001 is not plugged in
      {"FT232R USB UART", FT_OPEN_BY_DESCRIPTION, "EMU00003"},
  };
  std::map<std::string, std::vector<uint8_t>> wanted;  // what each chip should have received so far
  uint32_t seed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_OpenEx(const_cast<char*>(c.text), c.flags, &handle), FT_OK);
    auto data = expected::Pattern(100, ++seed);
    uint32_t written = 0;
    EXPECT_EQ(FT_Write(handle, data.data(), 100, &written), FT_OK);
    EXPECT_EQ(FT_Close(handle), FT_OK);
    wanted[c.opened].insert(wanted[c.opened].end(), data.begin(), data.end());
    for (const char* serial : {"EMU00001", "EMU00002", "EMU00003"}) {
      EXPECT_EQ(ReadBytes(dir_.path() / (std::string("received.") + serial)), wanted[serial]) << serial;
    }
  }
  // Two converters open at once, one handle each.
  FT_HANDLE second = nullptr;
  ASSERT_EQ(FT_OpenEx(const_cast<char*>("EMU00002"), FT_OPEN_BY_SERIAL_NUMBER, &handle_), FT_OK);
  ASSERT_EQ(FT_OpenEx(const_cast<char*>("EMU00003"), FT_OPEN_BY_SERIAL_NUMBER, &second), FT_OK);
  EXPECT_NE(second, handle_);
  EXPECT_EQ(FT_Close(second), FT_OK);
  unsetenv("EMULATED_FTDI_FAULT_EMU00001");
}

// A failed open's reason is the calling thread's until taken; another thread has its own.
TEST_F(DriverTest, KeepsTheDiagnosticsOfAnOpenForItsThreadUntilTaken) {
  Emulate("busy");
  EXPECT_EQ(Open(), FT_DEVICE_NOT_OPENED);
  std::vector<std::string> elsewhere = {"not taken"};
  std::thread([&elsewhere] { elsewhere = FTL_TakeDiagnostics(nullptr); }).join();
  EXPECT_TRUE(elsewhere.empty());
  const std::vector<std::string> lines = FTL_TakeDiagnostics(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("FT_OpenEx: libftdi: unable to claim usb device", 0), 0u) << lines[0];
  EXPECT_TRUE(FTL_TakeDiagnostics(nullptr).empty());
}

// The device link's error of a failed open carries the driver's reason for it.
TEST_F(DriverTest, TheLinksErrorCarriesTheDriversDiagnostics) {
  Emulate("busy");
  D2XXUnit link;
  EXPECT_EQ(link.Open_USB_Device_By_Device_Description(kDescription), FT_DEVICE_NOT_OPENED);
  const std::vector<DeviceError> errors = link.TakeDeviceErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].operation, "Open_USB_Device_By_Device_Description");
  ASSERT_EQ(errors[0].diagnostics.size(), 1u);
  EXPECT_EQ(errors[0].diagnostics[0].rfind("FT_OpenEx: libftdi: unable to claim usb device", 0), 0u)
      << errors[0].diagnostics[0];
  EXPECT_TRUE(FTL_TakeDiagnostics(nullptr).empty());
  EXPECT_TRUE(link.TakeDiagnostics().empty());
}

TEST_F(DriverTest, BaudRates) {
  ASSERT_EQ(Open(), FT_OK);
  struct Case {
    uint32_t baud;
    FT_STATUS status;
    const char* request;  // what the chip sees, or nullptr for nothing
  };
  const Case cases[] = {
      {921600, FT_OK, "baudrate value=0x8003 index=0x0000"},
      {9600, FT_OK, "baudrate value=0x4138 index=0x0000"},
      {3000000, FT_OK, "baudrate value=0x0000 index=0x0000"},
      {20000000, FT_INVALID_BAUD_RATE, nullptr},
      {0, FT_INVALID_BAUD_RATE, nullptr},
      {0x80000000u, FT_INVALID_BAUD_RATE, nullptr},
  };
  for (const Case& c : cases) {
    const size_t before = Log().size();
    EXPECT_EQ(FT_SetBaudRate(handle_, c.baud), c.status) << c.baud;
    const auto log = Log();
    if (c.request != nullptr) {
      ASSERT_EQ(log.size(), before + 1) << c.baud;
      EXPECT_EQ(log.back(), c.request) << c.baud;
    } else {
      EXPECT_EQ(log.size(), before) << c.baud;
    }
  }
}

TEST_F(DriverTest, DeviceVanishingMidWriteReportsTheBytesThatArrived) {
  Emulate("vanish:5000");
  ASSERT_EQ(Open(), FT_OK);
  ASSERT_EQ(FT_SetTimeouts(handle_, 0, 0), FT_OK);
  const auto data = expected::Pattern(32768);
  uint32_t written = 0;
  EXPECT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), 32768, &written), FT_IO_ERROR);
  EXPECT_EQ(written, 5000u);
  EXPECT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), 100, &written), FT_IO_ERROR);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(FT_ResetDevice(handle_), FT_IO_ERROR);
  EXPECT_EQ(Received(), std::vector<uint8_t>(data.begin(), data.begin() + 5000));

  // Closing frees the handle even though the device is gone.
  FT_Close(handle_);
  EXPECT_EQ(FT_ResetDevice(handle_), FT_INVALID_HANDLE);
  handle_ = nullptr;
  EXPECT_EQ(Open(), FT_DEVICE_NOT_FOUND);
}

TEST_F(DriverTest, WriteTimeOutGivesTheShortCountWithStatusOk) {
  Emulate("stall:6000");
  ASSERT_EQ(Open(), FT_OK);
  ASSERT_EQ(FT_SetTimeouts(handle_, 100, 100), FT_OK);
  const auto data = expected::Pattern(16384);
  uint32_t written = 0;
  EXPECT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), 16384, &written), FT_OK);
  EXPECT_EQ(written, 6000u);
  EXPECT_EQ(Received(), std::vector<uint8_t>(data.begin(), data.begin() + 6000));
}

TEST_F(DriverTest, CallsWithoutAnOpenDeviceAreInvalidHandles) {
  ASSERT_EQ(Open(), FT_OK);
  FT_HANDLE closed = handle_;
  ASSERT_EQ(FT_Close(handle_), FT_OK);
  handle_ = nullptr;
  int unrelated = 0;
  const FT_HANDLE handles[] = {nullptr, &unrelated, closed};
  for (FT_HANDLE h : handles) {
    uint8_t byte = 0x55;
    uint32_t written = 99;
    EXPECT_EQ(FT_ResetDevice(h), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_SetBaudRate(h, 921600), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_SetTimeouts(h, 0, 0), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Write(h, &byte, 1, &written), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Close(h), FT_INVALID_HANDLE);
  }
  EXPECT_TRUE(Received().empty());
}

// The chip's transmit buffer paced at the line rate, as each product holds it: the bytes
// go out in order with the queue filled before any transfer is waited for, and every reset
// and close waits until the modem status says the transmitter is empty.
TEST_F(DriverTest, KeepsTransfersQueuedAndEmptiesTheChipBeforeEveryResetAndClose) {
  setenv("EMULATED_FTDI_PACED", "1", 1);
  for (const char* product : {"6001", "6015", "6014", "6010"}) {
    SCOPED_TRACE(product);
    setenv("EMULATED_FTDI_PRODUCT", product, 1);
    for (const char* name : {"queue", "log", "received"}) Truncate(name);
    ASSERT_EQ(Open(), FT_OK);
    ASSERT_EQ(FT_SetBaudRate(handle_, 921600), FT_OK);
    ASSERT_EQ(FT_SetTimeouts(handle_, 0, 500), FT_OK);
    const auto first = expected::Pattern(4 * WriteQueue::kTransferSize + 300, 1);
    const auto second = expected::Pattern(2 * WriteQueue::kTransferSize + 7, 2);
    WriteAll(first, 8000);
    ASSERT_EQ(FT_ResetDevice(handle_), FT_OK);
    WriteAll(second, 32768);
    ASSERT_EQ(FT_Close(handle_), FT_OK);
    handle_ = nullptr;

    auto both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(Received(), both);
    // Nothing purged by the reset or left at the close.
    for (const auto& line : Log()) {
      EXPECT_EQ(line.find("purged"), std::string::npos) << line;
      EXPECT_EQ(line.find("in the buffer"), std::string::npos) << line;
    }
    // A stream's first transfers fill the queue, every later one joins a full queue; before
    // the reset and the close that follow a stream, the last poll found the chip empty.
    const auto queue = QueueLog();
    int streams = 0;
    int submits = 0;  // in this stream
    bool streaming = false;
    std::string last_poll;
    for (const auto& line : queue) {
      if (line.rfind("submit ", 0) == 0) {
        if (!streaming) ++streams, submits = 0;
        ++submits;
        const int in_flight = std::min(submits, WriteQueue::kTransfers);
        EXPECT_NE(line.find(", " + std::to_string(in_flight) + " in flight"), std::string::npos) << line;
        streaming = true;
        last_poll.clear();
      } else if (line.rfind("modem status: ", 0) == 0) {
        last_poll = line;
      } else if (streaming) {  // a reset or a close
        EXPECT_EQ(last_poll, "modem status: empty") << line;
        streaming = false;
      }
    }
    EXPECT_EQ(streams, 2) << ReadText(dir_.path() / "queue");
    EXPECT_FALSE(streaming);
  }
}

// A transfer that fails after its write has returned: the next call reports it, and what
// reached the chip is counted exactly, in order.
TEST_F(DriverTest, AQueuedTransferThatFailsIsReportedAtTheNextCallWithExactCounts) {
  const auto data = expected::Pattern(6000);
  uint32_t given_back = 99;
  uint32_t unsent = 99;
  uint32_t written = 0;

  Emulate("vanish:5000");
  ASSERT_EQ(Open(), FT_OK);
  ASSERT_EQ(FT_SetTimeouts(handle_, 0, 0), FT_OK);
  ASSERT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), 6000, &written), FT_OK);
  EXPECT_EQ(written, 6000u);  // queued
  EXPECT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), 100, &written), FT_IO_ERROR);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(FTL_WaitWritten(handle_, &given_back, &unsent), FT_IO_ERROR);
  EXPECT_EQ(given_back, 0u);
  EXPECT_EQ(unsent, 1000u);
  EXPECT_EQ(Received(), std::vector<uint8_t>(data.begin(), data.begin() + 5000));
  FT_Close(handle_);
  handle_ = nullptr;

  // A chip that stops taking data: after the time-out the last write's bytes are given
  // back to be written again, the earlier ones that did not arrive stay queued first.
  Truncate("received");
  Emulate("stall:5000");
  ASSERT_EQ(Open(), FT_OK);
  ASSERT_EQ(FT_SetTimeouts(handle_, 100, 100), FT_OK);
  ASSERT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), 6000, &written), FT_OK);
  EXPECT_EQ(written, 6000u);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), 3000, &written), FT_OK);
    EXPECT_EQ(written, 3000u);
    EXPECT_EQ(FTL_WaitWritten(handle_, &given_back, &unsent), FT_OK);
    EXPECT_EQ(given_back, 3000u) << round;
    EXPECT_EQ(unsent, 1000u) << round;
  }
  EXPECT_EQ(Received(), std::vector<uint8_t>(data.begin(), data.begin() + 5000));
}

// A chip whose transmitter never says empty is closed after the time its buffer takes,
// and the diagnostics say so.
TEST_F(DriverTest, ClosesAChipThatNeverEmptiesAfterItsBufferTimeWithADiagnostic) {
  Emulate("held");
  setenv("EMULATED_FTDI_PACED", "1", 1);
  ASSERT_EQ(Open(), FT_OK);
  ASSERT_EQ(FT_SetBaudRate(handle_, 921600), FT_OK);
  const auto data = expected::Pattern(2000);
  uint32_t written = 0;
  ASSERT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), 2000, &written), FT_OK);
  EXPECT_EQ(FT_Close(handle_), FT_OK);
  handle_ = nullptr;
  const std::vector<std::string> diagnostics = FTL_TakeDiagnostics(nullptr);
  EXPECT_EQ(Received(), data);
  EXPECT_NE(ReadText(dir_.path() / "log").find("close with "), std::string::npos) << ReadText(dir_.path() / "log");
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_EQ(diagnostics.back().rfind("FT_Close: the chip's transmitter did not say empty within", 0), 0u)
      << diagnostics.back();
}

// A queue of the test's own on the chip's endpoint, whose held bytes wait for the next call.
class OwnQueue {
 public:
  OwnQueue() : ftdi_(ftdi_new()) {
    opened_ = ftdi_usb_open_desc(ftdi_, 0x0403, 0x6001, kDescription, nullptr) == 0 &&
              ftdi_set_baudrate(ftdi_, 921600) == 0;
    if (opened_) {
      queue_.emplace(ftdi_->usb_ctx, ftdi_->usb_dev, static_cast<unsigned char>(ftdi_->in_ep), std::chrono::hours(1));
    }
  }
  ~OwnQueue() {
    queue_.reset();
    if (opened_) ftdi_usb_close(ftdi_);
    ftdi_free(ftdi_);
  }
  bool Opened() const { return opened_; }
  WriteQueue& operator*() { return *queue_; }
  WriteQueue* operator->() { return &*queue_; }

 private:
  ftdi_context* ftdi_;
  bool opened_ = false;
  std::optional<WriteQueue> queue_;
};

// The stream's header goes as three short writes: each returns its own count at once, and
// the chip gets the 268 bytes as one transfer in front of the first block's, so the line
// starts with a block behind it.
TEST_F(DriverTest, HoldsTheShortWritesOfTheHeaderUntilTheFirstBlock) {
  setenv("EMULATED_FTDI_PACED", "1", 1);
  const auto data = expected::Pattern(expected::kHeader + expected::kBlock);
  std::vector<std::string> submits;
  {
    OwnQueue queue;
    ASSERT_TRUE(queue.Opened());
    size_t at = 0;
    for (const uint32_t size : {256u, 8u, 4u, static_cast<uint32_t>(expected::kBlock)}) {
      const WriteQueue::Outcome outcome = queue->Write(data.data() + at, size, 0);
      EXPECT_EQ(outcome.error, LIBUSB_SUCCESS);
      EXPECT_EQ(outcome.queued, size);
      at += size;
      if (at == expected::kHeader) {
        EXPECT_EQ(queue->Unsent(), expected::kHeader);  // held, none of it on the chip
      }
    }
    EXPECT_EQ(queue->Settle(0).error, LIBUSB_SUCCESS);
    EXPECT_EQ(queue->Unsent(), 0u);
  }
  EXPECT_EQ(Received(), data);
  for (const auto& line : QueueLog()) {
    if (line.rfind("submit ", 0) == 0) submits.push_back(line);
  }
  ASSERT_GE(submits.size(), 2u) << ReadText(dir_.path() / "queue");
  EXPECT_EQ(submits[0], "submit 268 bytes, 1 in flight");
  EXPECT_EQ(submits[1], "submit " + std::to_string(WriteQueue::kTransferSize) + " bytes, 2 in flight");
}

// Held bytes that the chip does not take are counted exactly: the next write fails with
// none of its own bytes sent, and the header's bytes that did not arrive are unsent.
TEST_F(DriverTest, HeldBytesLostWithTheChipAreCountedAsUnsent) {
  Emulate("vanish:100");
  const auto data = expected::Pattern(expected::kHeader + expected::kBlock);
  OwnQueue queue;
  ASSERT_TRUE(queue.Opened());
  for (const uint32_t size : {256u, 8u, 4u}) EXPECT_EQ(queue->Write(data.data(), size, 0).queued, size);
  const WriteQueue::Outcome block = queue->Write(data.data(), expected::kBlock, 0);
  EXPECT_NE(block.error, LIBUSB_SUCCESS);
  EXPECT_EQ(block.queued, 0u);
  EXPECT_EQ(queue->Unsent(), expected::kHeader - 100);
  EXPECT_EQ(Received(), std::vector<uint8_t>(data.begin(), data.begin() + 100));
}

// A short write that no call follows reaches the chip on its own.
TEST_F(DriverTest, AShortWriteReachesTheChipWithoutAnotherCall) {
  ASSERT_EQ(Open(), FT_OK);
  const auto data = expected::Pattern(100);
  uint32_t written = 0;
  ASSERT_EQ(FT_Write(handle_, const_cast<uint8_t*>(data.data()), 100, &written), FT_OK);
  EXPECT_EQ(written, 100u);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Received().size() < data.size() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Received(), data);
}

// A whole transfer through the queue: Stop ends the data after the block being written,
// which still goes out whole, and a fault that the next block's write finds is told with
// what exactly reached the device, and with the driver's diagnostics.
class StopAtProgress : public TransferObserver {
 public:
  StopAtProgress(std::atomic<bool>& active, uint32_t at) : active_(active), at_(at) {}
  void Started(uint32_t) override {}
  void Progress(uint32_t sent) override {
    if (sent >= at_) active_ = false;
  }
  void Warning(const TransferWarning&) override {}
  void Ended(const TransferEnd& end) override { end_ = end; }
  TransferEnd end_;

 private:
  std::atomic<bool>& active_;
  uint32_t at_;
};

TEST_F(DriverTest, StopAfterTheCurrentBlockAndExactCountsOfAWholeTransfer) {
  const auto data = expected::Pattern(5 * expected::kBlock + 100);
  const auto file = dir_.Write("track.mp3", data);
  const auto length = static_cast<uint32_t>(data.size());
  {
    std::atomic<bool> active{true};
    StopAtProgress observer(active, 2 * expected::kBlock);
    DeviceTarget target;
    EXPECT_EQ(RunTransfer(observer, target, file, u"track.mp3", active), TransferResult::Stopped);
    const std::vector<uint8_t> sent(data.begin(), data.begin() + 2 * expected::kBlock);
    EXPECT_EQ(Received(), expected::Stream("track   ", sent, length));
  }
  // The chip goes 100 bytes before the end of the first block: the second block's write
  // finds the fault of a transfer the first one queued.
  Truncate("received");
  const std::string fault = "vanish:" + std::to_string(expected::kHeader + expected::kBlock - 100);
  Emulate(fault.c_str());
  std::atomic<bool> active{true};
  StopAtProgress observer(active, length);
  DeviceTarget target;
  EXPECT_EQ(RunTransfer(observer, target, file, u"track.mp3", active), TransferResult::WriteFailed);
  EXPECT_EQ(Received().size(), expected::kHeader + expected::kBlock - 100);
  ASSERT_TRUE(observer.end_.fault);
  EXPECT_EQ(observer.end_.fault->kind, FaultKind::WriteFailed);
  EXPECT_EQ(observer.end_.fault->sent, expected::kBlock - 100);
  EXPECT_EQ(observer.end_.fault->length, length);
  // The end carries the driver's reason for the failed write.
  ASSERT_FALSE(observer.end_.diagnostics.empty());
  EXPECT_EQ(observer.end_.diagnostics[0].rfind("FT_Write: libusb: ", 0), 0u) << observer.end_.diagnostics[0];
}

}  // namespace
