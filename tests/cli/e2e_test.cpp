// The real zagruzchik-send over the real libftdi1 and the emulated FTDI chip (a stand-in
// libusb-1.0 found first on LD_LIBRARY_PATH).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "expected_stream.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kBlock = 32768;
constexpr size_t kHeader = 256 + 8 + 4;

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes ReadBytes(const std::filesystem::path& file) {
  const std::string text = ReadText(file);
  return {text.begin(), text.end()};
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One run of the program with the chip set up by the environment; standard output and
// standard error go to files.
class Program {
 public:
  Program(const TempDir& dir, std::vector<std::string> args, std::vector<std::string> environment)
      : out_(dir.path() / "stdout"), err_(dir.path() / "stderr") {
    args.insert(args.begin(), ZAGRUZCHIK_SEND);
    environment.push_back("LD_LIBRARY_PATH=" EMULATED_FTDI_LIBRARY_DIR);
    environment.push_back("EMULATED_FTDI_OUTPUT=" + (dir.path() / "received").string());
    environment.push_back("EMULATED_FTDI_LOG=" + (dir.path() / "log").string());
    pid_ = fork();
    if (pid_ != 0) return;
    const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  void Signal(int signal) const { ::kill(pid_, signal); }

  // Waits for the end; the exit status, or -1 when it ended otherwise.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string out() const { return ReadText(out_); }
  std::string err() const { return ReadText(err_); }

 private:
  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
};

class EndToEnd : public ::testing::Test {
 protected:
  Bytes received() const { return ReadBytes(dir.path() / "received"); }
  std::string log() const { return ReadText(dir.path() / "log"); }

  TempDir dir;
};

TEST_F(EndToEnd, SendsAWholeFile) {
  const Bytes data = expected::Pattern(3 * kBlock + 1234);
  const auto file = dir.Write("track01.mp3", data);
  Program program(dir, {file.string()}, {});
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_EQ(program.err(), "");
  EXPECT_EQ(received(), expected::Stream("track01 ", data));
  EXPECT_TRUE(Contains(log(), "baudrate value=0x8003 index=0x0000")) << log();
}

TEST_F(EndToEnd, CtrlCInTheMiddleCutsAtABlockAndSendsTheTrailer) {
  const Bytes data = expected::Pattern(12 * kBlock);
  const auto file = dir.Write("track02.mp3", data);
  Program program(dir, {file.string()}, {"EMULATED_FTDI_PACED=1"});
  // At the line rate a block takes about 0.36 s: stop once two have arrived.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (received().size() < kHeader + 2 * kBlock && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  program.Signal(SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  program.Signal(SIGINT);  // during the rest of the block or the trailer: changes nothing
  EXPECT_EQ(program.Wait(), 130);

  const Bytes got = received();
  ASSERT_GT(got.size(), kHeader + 16384);
  const size_t data_sent = got.size() - kHeader - 16384;
  EXPECT_EQ(data_sent % kBlock, 0u);
  EXPECT_GE(data_sent, 2 * kBlock);
  EXPECT_LT(data_sent, data.size());
  const Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data_sent));
  EXPECT_EQ(got, expected::Stream("track02 ", cut, static_cast<uint32_t>(data.size())));
  EXPECT_EQ(program.err(), "");
}

TEST_F(EndToEnd, DeviceAbsentOrOutOfReach) {
  struct Case {
    const char* fault;
    std::vector<const char*> texts;
  };
  const Case cases[] = {
      {"absent", {"zagruzchik-send: Open_USB_Device_By_Device_Description - Device Not Found....\n", "--list"}},
      {"refuse", {"zagruzchik-send: Open_USB_Device_By_Device_Description - Device Not Opened...\n", "udev rule"}},
      {"busy", {"Device Not Opened...\n", "or another program holds it.\n"}},
  };
  const auto file = dir.Write("track03.mp3", expected::Pattern(1000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    std::filesystem::remove(dir.path() / "received");
    Program program(dir, {file.string()}, {std::string("EMULATED_FTDI_FAULT=") + c.fault});
    EXPECT_EQ(program.Wait(), 2);
    const std::string err = program.err();
    for (const char* text : c.texts) EXPECT_TRUE(Contains(err, text)) << err;
    EXPECT_TRUE(received().empty());
  }
}

TEST_F(EndToEnd, DeviceVanishingInTheMiddleCutsTheStream) {
  const Bytes data = expected::Pattern(4 * kBlock);
  const auto file = dir.Write("track04.mp3", data);
  const size_t arrives = kHeader + kBlock + 5000;
  Program program(dir, {file.string()}, {"EMULATED_FTDI_FAULT=vanish:" + std::to_string(arrives)});
  EXPECT_EQ(program.Wait(), 3);
  const std::string err = program.err();
  EXPECT_TRUE(Contains(err, "zagruzchik-send: FT_Write - General IO Error...\n")) << err;
  EXPECT_TRUE(Contains(
      err, "(" + std::to_string(kBlock + 5000) + " of " + std::to_string(data.size()) + " bytes reached the device)"))
      << err;
  Bytes stream = expected::Stream("track04 ", data);
  stream.resize(arrives);
  EXPECT_EQ(received(), stream);
}

// A chip that stops taking data: the upload ends as a device fault after five seconds
// without progress, or, after Ctrl-C, at the next time-out; it never hangs.
TEST_F(EndToEnd, StalledDeviceEndsTheUploadAndCtrlCStillWorks) {
  const Bytes data = expected::Pattern(6 * kBlock);
  const auto file = dir.Write("track05.mp3", data);
  const size_t arrives = kHeader + 2 * kBlock + 100;
  for (const bool interrupted : {false, true}) {
    SCOPED_TRACE(interrupted ? "Ctrl-C during the stall" : "left alone");
    std::filesystem::remove(dir.path() / "received");
    Program program(dir, {file.string()}, {"EMULATED_FTDI_FAULT=stall:" + std::to_string(arrives)});
    if (interrupted) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (received().size() < arrives && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      program.Signal(SIGINT);
    }
    EXPECT_EQ(program.Wait(), 3);
    const std::string err = program.err();
    EXPECT_TRUE(Contains(err, "zagruzchik-send: The device stopped taking data after " +
                                  std::to_string(2 * kBlock + 100) + " of " + std::to_string(data.size()) +
                                  " bytes. Check the device and its cable, then send the file again.\n"))
        << err;
    Bytes stream = expected::Stream("track05 ", data);
    stream.resize(arrives);
    EXPECT_EQ(received(), stream);
    EXPECT_TRUE(Contains(log(), "close")) << log();
  }
}

TEST_F(EndToEnd, ListsTheChipPresentRefusedAndAbsent) {
  struct Case {
    const char* fault;
    std::vector<const char*> texts;
  };
  const Case cases[] = {
      {"", {"001 002   0403:6001  \"USB <-> Serial\"  EMU00001  may be opened  <- used\n"}},
      {"refuse", {"0403:6001", "no permission", "udev rule"}},
      {"absent", {"No FTDI device is attached.\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Program program(dir, {"--list"}, {std::string("EMULATED_FTDI_FAULT=") + c.fault});
    EXPECT_EQ(program.Wait(), 0);
    const std::string out = program.out();
    for (const char* text : c.texts) EXPECT_TRUE(Contains(out, text)) << out;
    EXPECT_EQ(program.err(), "");
  }
  EXPECT_FALSE(Contains(log(), "claim"));  // listing only looks
}

}  // namespace
