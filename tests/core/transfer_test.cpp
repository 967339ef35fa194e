#include "transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "D2XXUnit.h"
#include "expected_stream.h"
#include "file_error_texts.h"
#include "file_layer.h"
#include "ftd2xx_double.h"
#include "temp_dir.h"

#ifdef ZAGRUZCHIK_FAILING_CALLS
#include "failing_calls.h"
#endif

// A fault as a failing assertion shows it.
void PrintTo(const TransferFault& f, std::ostream* out) {
  *out << "{kind " << static_cast<int>(f.kind) << ", " << f.sent << " of " << f.length << ", trailer "
       << (f.trailer_sent ? std::to_string(*f.trailer_sent) : "-") << ", status " << f.status << "}";
}

namespace {

namespace fake = ftd2xx_double;
using expected::Bytes;
using expected::kBlock;
using expected::kHeader;
using expected::kTrailer;

// The buttons of a window, which the form behaviour sets as a transfer starts and ends.
enum class ButtonsState { Idle, Transferring };

// A window as the form behaviour keeps it from what the transfer tells: the bar from the
// stream's start and progress, Idle with the bar at 0 at the end. on_events runs after each
// block's progress, as the user would act there.
class FakeWindow : public TransferObserver {
 public:
  void Started(uint32_t max) override {
    maximum = max;
    position = 0;
    progress_starts++;
  }
  void Progress(uint32_t value) override {
    SetProgressPosition(value);
    ++event_passes;
    if (on_events) on_events(event_passes);
  }
  void Warning(const TransferWarning& warning) override { warnings.push_back(FileErrorText(warning.close_error)); }
  void Ended(const TransferEnd& ended) override {
    end = ended;
    SetButtonsState(ButtonsState::Idle);
    SetProgressPosition(0);
  }
  void SetButtonsState(ButtonsState state) {
    buttons = state;
    button_history.push_back(state);
  }
  void SetProgressPosition(uint32_t value) {
    position = value;
    positions.push_back(value);
  }

  std::u16string name = u"track01.mp3";
  ButtonsState buttons = ButtonsState::Idle;
  std::vector<ButtonsState> button_history;
  uint32_t maximum = 100;
  uint32_t position = 0;
  int progress_starts = 0;
  std::vector<uint32_t> positions;
  int event_passes = 0;
  std::function<void(int pass)> on_events;
  std::vector<std::string> warnings;
  TransferEnd end;
};

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    boxes.clear();
    faults.clear();
    TransferActive = true;  // as Transmit sets it
    ChosenFilePath.clear();
  }
  // As Transmit runs it: the buttons Transferring for a name; the device link's errors shown
  // in boxes, the transfer's faults kept beside them.
  TransferResult Run(UploadTarget& target, const TransferClock& now = std::chrono::steady_clock::now) {
    if (!window.name.empty()) window.SetButtonsState(ButtonsState::Transferring);
    const TransferResult result = RunTransfer(window, target, ChosenFilePath, window.name, TransferActive, now);
    for (const DeviceError& error : window.end.device_errors) boxes.push_back(error.Text());
    if (window.end.fault) faults.push_back(*window.end.fault);
    return result;
  }
  // To the device, through a target of its own as the window makes for each file.
  TransferResult Run() { return Run(device.emplace()); }

  Bytes Choose(size_t size, const char* file_name = "track01.mp3") {
    Bytes data = expected::Pattern(size, static_cast<uint32_t>(size));
    ChosenFilePath = dir.Write(file_name, data);
    return data;
  }

  static Bytes Head(const Bytes& bytes, size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

  static std::vector<uint32_t> WriteSizes(size_t file_size, size_t data_bytes_sent) {
    std::vector<uint32_t> sizes{256, 8, 4};
    if (file_size == 0) sizes.push_back(0);
    for (size_t sent = 0; sent < data_bytes_sent; sent += kBlock)
      sizes.push_back(static_cast<uint32_t>(std::min<size_t>(kBlock, data_bytes_sent - sent)));
    sizes.push_back(kTrailer);
    return sizes;
  }

  void ExpectClosedAndIdle() {
    EXPECT_EQ(fake::calls.back().name, "FT_Close");
    EXPECT_EQ(window.buttons, ButtonsState::Idle);
    EXPECT_EQ(window.position, 0u);
    EXPECT_TRUE(device->Link().ErrorReportEnabled);
  }

  TempDir dir;
  FakeWindow window;
  std::vector<std::string> boxes;
  std::vector<TransferFault> faults;
  std::optional<DeviceTarget> device;
  // What the window's Transmit hands the transfer.
  inline static std::atomic<bool> TransferActive{false};
  std::filesystem::path ChosenFilePath;
};

TEST_F(TransferTest, StreamsAreByteExact) {
  for (size_t size : {0u, 1u, 300u, 32767u, 32768u, 32769u, 3 * 32768u + 1}) {
    SCOPED_TRACE(size);
    SetUp();
    window = FakeWindow();
    const Bytes data = Choose(size);

    EXPECT_EQ(Run(), TransferResult::Completed);

    EXPECT_EQ(fake::written, expected::Stream("track01 ", data));
    EXPECT_EQ(fake::write_sizes, WriteSizes(size, size));
    EXPECT_EQ(window.maximum, size);
    EXPECT_EQ(window.positions.back(), 0u);
    EXPECT_EQ(window.positions[window.positions.size() - 2], size);
    EXPECT_EQ(window.event_passes, size == 0 ? 1 : static_cast<int>((size + kBlock - 1) / kBlock));
    EXPECT_TRUE(boxes.empty());
    ExpectClosedAndIdle();
  }
}

TEST_F(TransferTest, CyrillicNameGoesOutInWindows1251) {
  const Bytes data = Choose(10, "Песня01.mp3");
  window.name = u"Песня01.mp3";
  Run();
  EXPECT_EQ(fake::written, expected::Stream("\xCF\xE5\xF1\xED\xFF" "01 ", data));
}

TEST_F(TransferTest, DeviceCallsInOrderWithReportingOnlyForTheSetUp) {
  Choose(40000);
  std::vector<bool> reporting_during_writes;
  fake::on_write = [&](size_t) { reporting_during_writes.push_back(device->Link().ErrorReportEnabled); };

  Run();

  EXPECT_EQ(fake::CallNames(),
            (std::vector<std::string>{"FT_OpenEx", "FT_ResetDevice", "FT_SetBaudRate", "FT_SetTimeouts", "FT_Write",
                                      "FT_Write", "FT_Write", "FT_Write", "FT_Write", "FT_SetTimeouts", "FT_Write",
                                      "FT_Close"}));
  EXPECT_EQ(fake::calls[0].text, "USB <-> Serial");
  EXPECT_EQ(fake::calls[0].args, std::vector<uint64_t>{2});
  EXPECT_EQ(fake::calls[2].args, std::vector<uint64_t>{921600});
  EXPECT_EQ(fake::calls[3].args, (std::vector<uint64_t>{0, kStreamWriteTimeoutMs}));
  EXPECT_EQ(fake::calls[9].args, (std::vector<uint64_t>{1000, 1000}));
  for (const auto& call : fake::calls) EXPECT_EQ(call.handle, fake::calls[0].handle) << call.name;
  EXPECT_EQ(reporting_during_writes, std::vector<bool>(6, false));
  EXPECT_TRUE(device->Link().ErrorReportEnabled);
  EXPECT_EQ(window.button_history, (std::vector<ButtonsState>{ButtonsState::Transferring, ButtonsState::Idle}));
  EXPECT_EQ(window.progress_starts, 1);
}

TEST_F(TransferTest, StopOrWindowClickEndsTheDataAfterTheCurrentBlock) {
  struct Case {
    const char* what;
    std::function<void(FakeWindow&)> action;
  };
  const Case cases[] = {
      {"Stop", [](FakeWindow& w) { TransferActive = false; w.SetButtonsState(ButtonsState::Idle); }},
      {"click on the window", [](FakeWindow& w) { TransferActive = false; w.name.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    window = FakeWindow();
    const Bytes data = Choose(5 * kBlock);
    window.on_events = [&](int pass) {
      if (pass == 2) c.action(window);
    };

    EXPECT_EQ(Run(), TransferResult::Stopped);

    EXPECT_EQ(fake::written, expected::Stream("track01 ", Bytes(data.begin(), data.begin() + 2 * kBlock),
                                              5 * kBlock));
    EXPECT_EQ(fake::write_sizes, WriteSizes(5 * kBlock, 2 * kBlock));
    EXPECT_TRUE(boxes.empty());
    ExpectClosedAndIdle();
  }
}

// A stop that comes while the device is set up (a signal, in the command line) ends the
// transfer before its first data block; preamble, name, size and trailer still go out.
TEST_F(TransferTest, StopBeforeTheDataSendsNoDataBlock) {
  for (size_t size : {0u, 3 * kBlock}) {
    SCOPED_TRACE(size);
    SetUp();
    window = FakeWindow();
    Choose(size);
    fake::on_write = [](size_t index) {
      if (index == 0) TransferActive = false;
    };

    // An empty file has nothing to cut: it is complete.
    EXPECT_EQ(Run(), size == 0 ? TransferResult::Completed : TransferResult::Stopped);

    EXPECT_EQ(fake::written, expected::Stream("track01 ", {}, static_cast<uint32_t>(size)));
    EXPECT_EQ(fake::write_sizes, (std::vector<uint32_t>{256, 8, 4, 16384}));
    ExpectClosedAndIdle();
  }
}

TEST_F(TransferTest, DeviceSetUpFailureSendsNothingAndIsReportedEveryTime) {
  struct Case {
    const char* call;
    FT_STATUS status;
    const char* box;
    bool opened;
  };
  const Case cases[] = {
      {"FT_OpenEx", FT_DEVICE_NOT_FOUND, "Open_USB_Device_By_Device_Description - Device Not Found....", false},
      {"FT_OpenEx", FT_DEVICE_NOT_OPENED, "Open_USB_Device_By_Device_Description - Device Not Opened...", false},
      {"FT_ResetDevice", FT_IO_ERROR, "FT_ResetDevice - General IO Error...", true},
      {"FT_SetBaudRate", FT_INVALID_BAUD_RATE, "FT_SetBaudRate - Invalid Baud Rate (status 7)...", true},
      {"FT_SetTimeouts", FT_INVALID_HANDLE, "FT_SetTimeouts - Invalid Handle...", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    SetUp();
    window = FakeWindow();
    Choose(1000);
    fake::status[c.call] = c.status;

    for (int run = 1; run <= 2; ++run) {
      EXPECT_EQ(Run(), TransferResult::DeviceSetupFailed);
      EXPECT_EQ(boxes, std::vector<std::string>(run, c.box));
    }
    EXPECT_TRUE(fake::write_sizes.empty());
    EXPECT_EQ(fake::calls.back().name, c.opened ? "FT_Close" : c.call);
    EXPECT_EQ(window.buttons, ButtonsState::Idle);
    EXPECT_TRUE(device->Link().ErrorReportEnabled);
  }
}

TEST_F(TransferTest, FailedWriteCutsTheStreamAndSaysSo) {
  struct Case {
    size_t write;  // 0 preamble, 1 name, 2 size, 3.. data blocks, last trailer
    fake::WriteScript script;
    TransferFault fault;
  };
  const Case cases[] = {
      {0, {FT_IO_ERROR, 0}, {FaultKind::WriteFailed, 0, 100000, std::nullopt, FT_IO_ERROR}},
      {4, {FT_IO_ERROR, 4096}, {FaultKind::WriteFailed, 36864, 100000, std::nullopt, FT_IO_ERROR}},
      {7, {FT_FAILED_TO_WRITE_DEVICE, 0}, {FaultKind::WriteFailed, 100000, 100000, 0u, FT_FAILED_TO_WRITE_DEVICE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write);
    SetUp();
    window = FakeWindow();
    Choose(100000);
    fake::writes[c.write] = c.script;

    EXPECT_EQ(Run(), TransferResult::WriteFailed);

    EXPECT_EQ(fake::write_sizes.size(), c.write + 1);  // nothing after the failed write
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(faults, std::vector<TransferFault>{c.fault});
    ExpectClosedAndIdle();
    const auto names = fake::CallNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "FT_Close"), 1);
  }
}

// The device's time-outs on a clock of the test's: each write that times out takes
// kStreamWriteTimeoutMs, one that goes through takes no time.
class StallTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    data = Choose(100000);
    fake::on_write = [this](size_t index) {
      if (fake::writes.count(index) && fake::writes[index].count >= 0) now += std::chrono::milliseconds(kStreamWriteTimeoutMs);
      if (on_write) on_write(index);
    };
  }
  // Writes first to first + count - 1 time out having taken taken bytes each.
  void TimeOut(size_t first, size_t count, int64_t taken = 0) {
    for (size_t i = first; i < first + count; ++i) fake::writes[i] = {FT_OK, taken};
  }
  TransferResult RunWithClock() { return Run(device.emplace(), [this] { return now; }); }

  Bytes data;
  std::chrono::steady_clock::time_point now{};
  std::function<void(size_t)> on_write;
};

constexpr size_t kTimeOutsToStall = 5000 / kStreamWriteTimeoutMs;

TEST_F(StallTest, NoByteForFiveSecondsIsAFaultAndNothingMoreIsWritten) {
  TimeOut(4, 100);  // the second data block never goes out
  EXPECT_EQ(RunWithClock(), TransferResult::DeviceStalled);
  EXPECT_EQ(fake::write_sizes.size(), 4 + kTimeOutsToStall);
  EXPECT_EQ(fake::written, Head(expected::Stream("track01 ", data), kHeader + kBlock));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(faults, (std::vector<TransferFault>{{FaultKind::Stalled, 32768, 100000, std::nullopt, FT_OK}}));
  ExpectClosedAndIdle();
  EXPECT_EQ(fake::calls[3].args, (std::vector<uint64_t>{0, kStreamWriteTimeoutMs}));  // the stream's time-outs
}

TEST_F(StallTest, ASlowDeviceIsNoFault) {
  TimeOut(3, 40, 4096);  // every write times out having taken 4 KiB; the rest is sent again
  EXPECT_EQ(RunWithClock(), TransferResult::Completed);
  EXPECT_EQ(fake::written, expected::Stream("track01 ", data));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(StallTest, StopDuringAStallEndsTheDataAndStillTriesTheTrailer) {
  struct Case {
    const char* what;
    bool trailer_taken;
  };
  for (const Case& c : {Case{"device takes the trailer", true}, Case{"device takes nothing more", false}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    TimeOut(4, 2);  // the second block stalls; Stop comes during its second time-out
    if (!c.trailer_taken) TimeOut(6, 10);
    on_write = [](size_t index) {
      if (index == 5) TransferActive = false;
    };

    const TransferResult result = RunWithClock();

    // One time-out after the stop ends the data, one more the trailer when it is not taken.
    const Bytes head = Head(expected::Stream("track01 ", data), kHeader + kBlock);
    if (c.trailer_taken) {
      EXPECT_EQ(result, TransferResult::Stopped);
      EXPECT_EQ(fake::written, expected::Stream("track01 ", Head(data, kBlock), 100000));
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(result, TransferResult::DeviceStalled);
      EXPECT_EQ(fake::written, head);
      EXPECT_EQ(fake::write_sizes.size(), 7u);
      EXPECT_EQ(faults.size(), 1u);
    }
    ExpectClosedAndIdle();
  }
}

// Faults at points of the stream. A read error ends the data as a file that shrank: the
// closing zero bytes go out, the device is closed, and the error says how much arrived. A
// fault of the device in the trailer says that the data arrived and the trailer did not.
TEST_F(StallTest, FaultsAtPointsOfTheStream) {
  struct Case {
    const char* what;
    int64_t read_error_at;  // the file cannot be read from there on; -1: it can
    std::function<void()> device;
    size_t data_sent;     // data bytes captured
    size_t trailer_sent;  // closing zero bytes captured after them
    std::optional<TransferResult> result;  // nothing: a file error is thrown
    std::optional<TransferFault> fault;
    std::optional<IncompleteFile> incomplete;  // the file error's
  };
  static constexpr size_t kTrailerWrite = 7;  // preamble, name, size, four blocks of 100000 bytes
  const Case cases[] = {
#ifdef ZAGRUZCHIK_FAILING_CALLS
      {"read error at byte 0", 0, [] {}, 0, 16384, std::nullopt, std::nullopt, IncompleteFile{0, 100000}},
      {"read error inside a block", 40000, [] {}, 40000, 16384, std::nullopt, std::nullopt,
       IncompleteFile{40000, 100000}},
      {"read error at a block boundary", 2 * kBlock, [] {}, 2 * kBlock, 16384, std::nullopt, std::nullopt,
       IncompleteFile{65536, 100000}},
#endif
      {"device vanishing in the trailer", -1, [] { fake::writes[kTrailerWrite] = {FT_IO_ERROR, 4096}; }, 100000, 4096,
       TransferResult::WriteFailed, TransferFault{FaultKind::WriteFailed, 100000, 100000, 4096u, FT_IO_ERROR},
       std::nullopt},
      {"device stalling in the trailer", -1,
       [this] {
         fake::writes[kTrailerWrite] = {FT_OK, 4096};
         TimeOut(kTrailerWrite + 1, 100);
       },
       100000, 4096, TransferResult::DeviceStalled, TransferFault{FaultKind::Stalled, 100000, 100000, 4096u, FT_OK},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    window = FakeWindow();
    c.device();
#ifdef ZAGRUZCHIK_FAILING_CALLS
    std::optional<failing_calls::FailingReads> failing;
    if (c.read_error_at >= 0) failing.emplace(ChosenFilePath, c.read_error_at, EIO);
#endif
    std::optional<TransferResult> result;
    std::optional<IncompleteFile> incomplete;
    const TransferResult ended = RunWithClock();
    if (const std::optional<TransferFileError>& file_error = window.end.file_error) {
      incomplete = file_error->incomplete;
      EXPECT_EQ(file_error->error.kind(), FileErrorKind::Other);
      EXPECT_EQ(file_error->error.system_code(), EIO);
    } else {
      result = ended;
    }

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(window.end.fault, c.fault);
    EXPECT_EQ(incomplete, c.incomplete);
    Bytes stream = expected::Stream("track01 ", Head(data, c.data_sent), 100000);
    stream.resize(stream.size() - kTrailer + c.trailer_sent);
    EXPECT_EQ(fake::written, stream);
    ExpectClosedAndIdle();
    const auto names = fake::CallNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "FT_Close"), 1);
  }
}

TEST_F(TransferTest, FileErrorsTouchNoDeviceAndLeaveTheWindowIdle) {
  struct Case {
    std::filesystem::path path;
    FileErrorKind kind;
    std::string text;
  };
  const Case cases[] = {
      {dir.path() / "missing.mp3", FileErrorKind::NotFound, "File not found"},
      {dir.path() / "no folder" / "track01.mp3", FileErrorKind::FolderNotFound, "Invalid filename"},
      {"", FileErrorKind::NotFound, "File not found"},  // no file chosen
      {dir.path(), FileErrorKind::NotRegularFile, "\"" + PathText(dir.path()) + "\" is not a regular file (a folder)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    window = FakeWindow();
    ChosenFilePath = c.path;
    Run();
    if (const std::optional<TransferFileError>& file_error = window.end.file_error) {
      EXPECT_EQ(file_error->error.kind(), c.kind);
      EXPECT_EQ(FileErrorText(file_error->error), c.text);
    } else {
      ADD_FAILURE() << "no file error";
    }
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_EQ(window.buttons, ButtonsState::Idle);
    EXPECT_EQ(window.position, 0u);
  }
  // The next transfer runs as usual.
  Choose(10);
  EXPECT_EQ(Run(), TransferResult::Completed);
}

TEST_F(TransferTest, FileThatShrinksEndsLikeAStopAndIsReported) {
  const Bytes data = Choose(4 * kBlock);
  fake::on_write = [&](size_t index) {
    if (index == expected::kFirstDataWrite) std::filesystem::resize_file(ChosenFilePath, 40000);
  };

  EXPECT_EQ(Run(), TransferResult::FileChanged);

  EXPECT_EQ(fake::written, expected::Stream("track01 ", Bytes(data.begin(), data.begin() + 40000), 4 * kBlock));
  EXPECT_EQ(faults, (std::vector<TransferFault>{{FaultKind::FileShrank, 40000, 4 * kBlock, std::nullopt, FT_OK}}));
  ExpectClosedAndIdle();
}

#ifdef ZAGRUZCHIK_FAILING_CALLS
// Closing the input fails after the whole stream went out: a warning, not a failure.
TEST_F(TransferTest, FailedCloseAfterACompleteStreamIsOnlyAWarning) {
  const Bytes data = Choose(kBlock + 5);
  fake::on_write = [](size_t index) {
    if (index == 5) failing_calls::FailNextClose(EIO);  // with the trailer: the input's close is next
  };

  EXPECT_EQ(Run(), TransferResult::Completed);

  EXPECT_EQ(fake::written, expected::Stream("track01 ", data));
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(window.warnings, std::vector<std::string>{"I/O error 5 (Input/output error)"});
  ExpectClosedAndIdle();
}
#endif

// A file that grows or is written over while it is sent: the stream stays as announced
// (never more), and the change is reported.
TEST_F(TransferTest, FileThatChangesWhileItIsSentIsReported) {
  struct Case {
    const char* what;
    bool appended;  // else written over in place, its length unchanged
  };
  for (const Case& c : {Case{"grows", true}, Case{"written over in place", false}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    window = FakeWindow();
    const Bytes data = Choose(2 * kBlock + 10);
    // An hour back: the write during the transfer gives another time whatever the clock's resolution.
    std::filesystem::last_write_time(ChosenFilePath, std::filesystem::last_write_time(ChosenFilePath) -
                                                         std::chrono::hours(1));
    const Bytes other = expected::Pattern(data.size(), 99);
    fake::on_write = [&](size_t index) {
      if (index != 3) return;  // with the first block on its way
      std::fstream file(ChosenFilePath, std::ios::binary | std::ios::in | std::ios::out);
      if (c.appended) file.seekp(0, std::ios::end);
      file.write(reinterpret_cast<const char*>(other.data()), static_cast<std::streamsize>(other.size()));
    };

    EXPECT_EQ(Run(), TransferResult::FileChanged);

    Bytes sent = data;
    if (!c.appended) std::copy(other.begin() + kBlock, other.end(), sent.begin() + kBlock);
    EXPECT_EQ(fake::written, expected::Stream("track01 ", sent));
    EXPECT_EQ(faults, (std::vector<TransferFault>{{FaultKind::FileChanged, 2 * kBlock + 10, 2 * kBlock + 10,
                                                  std::nullopt, FT_OK}}));
    ExpectClosedAndIdle();
  }
}

TEST_F(TransferTest, EmptyNameDoesNothing) {
  Choose(10);
  window.name.clear();
  EXPECT_EQ(Run(), TransferResult::NotStarted);
  EXPECT_TRUE(fake::calls.empty());
  EXPECT_TRUE(window.button_history.empty());
}

TEST_F(TransferTest, ReadOnlyFileIsSent) {
  const Bytes data = Choose(300);
  std::filesystem::permissions(ChosenFilePath, std::filesystem::perms::owner_read);
  EXPECT_EQ(Run(), TransferResult::Completed);
  EXPECT_EQ(fake::written, expected::Stream("track01 ", data));
}

TEST_F(TransferTest, FileOf2GiBIsRefusedBeforeTheDeviceIsOpened) {
  ChosenFilePath = dir.Write("huge.mp3", {});
  std::filesystem::resize_file(ChosenFilePath, 0x80000000ull);
  EXPECT_EQ(Run(), TransferResult::FileTooLarge);
  EXPECT_TRUE(fake::calls.empty());
  EXPECT_EQ(faults, (std::vector<TransferFault>{{FaultKind::TooLarge, 0, 0x80000000ll, std::nullopt, FT_OK}}));
  EXPECT_EQ(window.buttons, ButtonsState::Idle);
}

}  // namespace

namespace {

// A target whose opening fails with a file error, as an output file can.
class UnopenableTarget : public UploadTarget {
 public:
  bool Open(std::vector<DeviceError>&) override { throw FileError(FileErrorKind::AccessDenied, 5); }
  WriteResult Write(const uint8_t*, uint32_t) override { return {}; }
  void PrepareTrailer() override {}
  void Close() override { ++closes; }
  int closes = 0;
};

TEST_F(TransferTest, TargetThatCannotBeOpenedLeavesTheWindowIdle) {
  Choose(10);
  UnopenableTarget target;
  EXPECT_EQ(Run(target), TransferResult::FileFailed);
  EXPECT_TRUE(window.end.file_error && window.end.file_error->in_output);
  EXPECT_EQ(target.closes, 0);
  EXPECT_EQ(window.buttons, ButtonsState::Idle);
  EXPECT_EQ(Run(), TransferResult::Completed);  // and Transmit works again
}

}  // namespace
