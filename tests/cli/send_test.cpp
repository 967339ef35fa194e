// zagruzchik-send against the driver-call test double.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "D2XXUnit.h"
#include "expected_stream.h"
#include "ftd2xx_double.h"
#include "run_send.h"
#include "temp_dir.h"

namespace {

namespace fake = ftd2xx_double;
using Bytes = std::vector<uint8_t>;
constexpr size_t kBlock = 32768;
// FT_Write's index of the first data block: the preamble, the name and the size come first.
constexpr size_t kFirstDataWrite = 3;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class SendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    D2XXUnit::DeviceHandle = nullptr;
    D2XXUnit::ErrorReportEnabled = true;
  }

  TempDir dir;
};

struct StreamCase {
  const char* file_name;
  const char* name_option;  // nullptr: no --name
  size_t size;
  const char* name_field;
};

TEST_F(SendTest, SendsTheStreamOfTheFileUnderItsName) {
  const StreamCase cases[] = {
      {"track01.mp3", nullptr, 300, "track01 "}, {"verylongname.mp3", nullptr, 3 * kBlock + 1, "verylong"},
      {"empty.mp3", nullptr, 0, "empty   "},     {"x.bin", "my.song.mp3", 5000, "my song "},
      {"x.bin", "abcd", 10, "        "},         {"x.bin", "Песня.mp3", 10, "\xCF\xE5\xF1\xED\xFF   "},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.file_name + std::string(" / ") + (c.name_option ? c.name_option : "default name"));
    fake::Reset();
    const Bytes data = expected::Pattern(c.size, static_cast<uint32_t>(c.size));
    std::filesystem::create_directories(dir.path() / "music");
    const auto file = dir.Write(std::filesystem::path("music") / c.file_name, data);
    std::vector<std::string> args{file.string()};
    if (c.name_option) args = {"--name", c.name_option, file.string()};

    const SendRun run = RunSend(args);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");  // standard error is a pipe: no progress, no final line
    EXPECT_EQ(fake::written, expected::Stream(c.name_field, data));
    ASSERT_FALSE(fake::calls.empty());
    EXPECT_EQ(fake::calls.front().text, "USB <-> Serial");
    EXPECT_EQ(fake::calls.back().name, "FT_Close");
  }
}

TEST_F(SendTest, OpensTheDeviceWithTheGivenDescription) {
  const auto file = dir.Write("a.mp3", Bytes(10, 1));
  EXPECT_EQ(RunSend({"--description", "FT232R USB UART", file.string()}).status, 0);
  ASSERT_FALSE(fake::calls.empty());
  EXPECT_EQ(fake::calls.front().name, "FT_OpenEx");
  EXPECT_EQ(fake::calls.front().text, "FT232R USB UART");
}

TEST_F(SendTest, OutputGivesTheBytesOfADeviceTransferAndTouchesNoDevice) {
  const Bytes data = expected::Pattern(2 * kBlock + 77);
  const auto file = dir.Write("track02.mp3", data);
  ASSERT_EQ(RunSend({file.string()}).status, 0);
  const Bytes to_device = fake::written;
  ASSERT_EQ(to_device, expected::Stream("track02 ", data));

  fake::Reset();
  const auto output = dir.path() / "stream.bin";
  std::ofstream(output) << "old contents, longer than nothing";
  const SendRun to_file = RunSend({"--output", output.string(), file.string()});
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(to_file.err, "");
  EXPECT_EQ(ReadFile(output), to_device);

  const SendRun to_stdout = RunSend({"-o", "-", file.string()});
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(AsBytes(to_stdout.out), to_device);
  EXPECT_TRUE(fake::calls.empty());
}

struct FailureCase {
  const char* what;
  std::vector<std::string> args;  // "{dir}" stands for the test's folder
  std::function<void()> script;   // how the double answers
  int status;
  std::vector<std::string> texts;  // each on standard error exactly once
};

TEST_F(SendTest, EachFailureHasItsStatusAndItsTextOnce) {
  std::filesystem::create_directories(dir.path() / "x");
  dir.Write("t.mp3", expected::Pattern(3 * kBlock));
  const auto shrinking = dir.Write("shrinks.mp3", expected::Pattern(3 * kBlock));
  std::ofstream{dir.path() / "large.mp3"};
  std::filesystem::resize_file(dir.path() / "large.mp3", 0x80000000);  // sparse: 2 GiB take no room
  const auto nothing = [] {};
  // clang-format off
  const FailureCase cases[] = {
      {"missing file", {"{dir}/no.mp3"}, nothing, 1, {"zagruzchik-send: File not found.\n", "no.mp3"}},
      {"folder as FILE", {"{dir}/x"}, nothing, 1, {"zagruzchik-send: I/O error 21.\n"}},
      {"no FILE", {}, nothing, 1, {"zagruzchik-send: FILE is required\n", "--help"}},
      {"unknown option", {"--speed", "9600", "{dir}/t.mp3"}, nothing, 1, {"--speed"}},
      {"empty --name", {"--name", "", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: The name is empty; give one with --name.\n"}},
      {"FILE without a file name", {"{dir}/"}, nothing, 1,
       {"has no file name to announce; give one with --name.\n"}},
      {"--list with FILE", {"--list", "{dir}/t.mp3"}, nothing, 1, {"FILE excludes --list"}},
      {"file of 2 GiB", {"{dir}/large.mp3"}, nothing, 1,
       {"zagruzchik-send: The file is too large to send: it has 2147483648 bytes"}},
      {"file shrinking while it is sent", {"{dir}/shrinks.mp3"},
       [&] {
         fake::on_write = [&](size_t index) {
           if (index == kFirstDataWrite) std::filesystem::resize_file(shrinking, 100);
         };
       },
       1, {"zagruzchik-send: The file changed while it was being sent: it ended after 32768 of the announced 98304"}},
      {"device not found", {"{dir}/t.mp3"}, [] { fake::status["FT_OpenEx"] = FT_DEVICE_NOT_FOUND; }, 2,
       {"zagruzchik-send: Open_USB_Device_By_Device_Description - Device Not Found....\n", "--list",
        "--description"}},
      {"device not opened", {"{dir}/t.mp3"}, [] { fake::status["FT_OpenEx"] = FT_DEVICE_NOT_OPENED; }, 2,
       {"zagruzchik-send: Open_USB_Device_By_Device_Description - Device Not Opened...\n", "udev rule",
        "or another program holds it.\n"}},
      {"reset fails", {"{dir}/t.mp3"}, [] { fake::status["FT_ResetDevice"] = FT_IO_ERROR; }, 2,
       {"zagruzchik-send: FT_ResetDevice - General IO Error...\n"}},
      {"device fails in the second block", {"{dir}/t.mp3"},
       [] { fake::writes[kFirstDataWrite + 1] = {FT_IO_ERROR, 1000}; }, 3,
       {"zagruzchik-send: FT_Write - General IO Error...\n",
        "zagruzchik-send: The file was not sent completely (33768 of"}},
      {"output folder missing", {"-o", "{dir}/none/s.bin", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: Invalid filename.\n", "zagruzchik-send: (writing "}},
  };
  // clang-format on
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake::Reset();
    c.script();
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      if (arg.rfind("{dir}", 0) == 0) arg = dir.path().string() + arg.substr(5);
    }
    const SendRun run = RunSend(args);
    EXPECT_EQ(run.status, c.status);
    for (const std::string& text : c.texts) EXPECT_EQ(Occurrences(run.err, text), 1u) << run.err;
    EXPECT_EQ(run.err.find_first_of("\r\033"), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(SendTest, FailedOutputWriteIsAFileError) {
  const auto file = dir.Write("t.mp3", expected::Pattern(kBlock));
  const SendRun run = RunSend({"-o", "/dev/full", file.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Occurrences(run.err, "zagruzchik-send: I/O error 28.\n"), 1u) << run.err;
  EXPECT_NE(run.err.find("(writing /dev/full)"), std::string::npos);
}

struct StopCase {
  int signal;
  size_t stop_after_block;  // 1-based
  bool second_during_trailer;
};

TEST_F(SendTest, StopSignalCutsTheDataAfterTheBlockAndSendsTheTrailer) {
  const Bytes data = expected::Pattern(5 * kBlock + 100);
  const auto file = dir.Write("track03.mp3", data);
  const StopCase cases[] = {
      {SIGINT, 1, false},
      {SIGINT, 3, true},
      {SIGTERM, 2, false},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal) + " at block " + std::to_string(c.stop_after_block));
    fake::Reset();
    const size_t stop_write = kFirstDataWrite + c.stop_after_block - 1;
    const size_t trailer_write = stop_write + 1;
    fake::on_write = [&](size_t index) {
      if (index == stop_write || (c.second_during_trailer && index == trailer_write)) std::raise(c.signal);
    };

    const SendRun run = RunSend({file.string()});

    EXPECT_EQ(run.status, 130);
    const Bytes sent(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.stop_after_block * kBlock));
    EXPECT_EQ(fake::written, expected::Stream("track03 ", sent, static_cast<uint32_t>(data.size())));
    EXPECT_EQ(fake::calls.back().name, "FT_Close");
  }
}

}  // namespace
