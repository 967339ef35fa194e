// The real zagruzchik-send over the real libftdi1 and the emulated FTDI chip (a stand-in
// libusb-1.0 found first on LD_LIBRARY_PATH).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "expected_stream.h"
#include "file_contents.h"
#include "temp_dir.h"
#include "text_search.h"

namespace {

using expected::Bytes;
using expected::kBlock;
using expected::kHeader;
using expected::kTrailer;

// One run of the program with the chip set up by the environment; standard output and
// standard error go to files.
class Program {
 public:
  // closed: standard streams (0, 1, 2) the program starts without.
  Program(const TempDir& dir, std::vector<std::string> args, std::vector<std::string> environment,
          const std::vector<int>& closed = {})
      : out_(dir.path() / "stdout"), err_(dir.path() / "stderr") {
    // The program's path becomes argv[0], which execve also runs.
    args.insert(args.begin(), ZAGRUZCHIK_SEND);
    // The environment is built from nothing, so the library path has to be added for the emulated
    // chip's libusb to be found first.
    environment.push_back("LD_LIBRARY_PATH=" EMULATED_FTDI_LIBRARY_DIR);
    // %s takes the chip's serial number: received() and log() read received.<serial> and
    // log.<serial> in the test's directory.
    environment.push_back("EMULATED_FTDI_OUTPUT=" + (dir.path() / "received.%s").string());
    environment.push_back("EMULATED_FTDI_LOG=" + (dir.path() / "log.%s").string());
    // Built for another processor and run under qemu-user: the target's libraries are there.
    if (const char* prefix = std::getenv("QEMU_LD_PREFIX")) {
      environment.push_back(std::string("QEMU_LD_PREFIX=") + prefix);
    }
    // fork gives the parent the child's pid and it returns at once; the child, which gets 0, sets
    // up its streams and execs.
    pid_ = fork();
    if (pid_ != 0) return;
    // Standard output and standard error go to the two files, truncated at every run, so out() and
    // err() read only this run.
    const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Standard input comes from /dev/null, so the program never reads the test's input.
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    // The originals close only after dup2 has copied them. The streams in closed are closed after
    // that, so the program starts without them.
    for (const int fd : {out, err, null}) ::close(fd);
    for (const int fd : closed) ::close(fd);
    // argv and envp point into args and environment, which outlive execve, and each list ends with
    // nullptr.
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails: 127 tells the parent that the program could not be run, and
    // _exit skips the exit handlers and flushes of the buffers the child copied from the test.
    _exit(127);
  }

  // The signal goes to the child alone, not to a process group.
  void Signal(int signal) const { ::kill(pid_, signal); }

  // Waits for the end; the exit status, or -1 when it ended otherwise.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // A run that ended by a signal gives -1, which no case expects.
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
  // What the chip with this serial number received, and its log.
  Bytes received(const std::string& serial = "EMU00001") const { return ReadBytes(dir.path() / ("received." + serial)); }
  std::string log(const std::string& serial = "EMU00001") const { return ReadText(dir.path() / ("log." + serial)); }
  // Waits until the chip has received at least bytes, for a minute at most.
  void WaitForReceived(size_t bytes) const {
    // Polls every 20 ms; at the deadline it just returns and the test goes on with what arrived.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (received().size() < bytes && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The cases of one test share a directory, so each removes the last run's files and checks only
  // its own.
  void Forget(const std::vector<std::string>& serials) const {
    for (const std::string& serial : serials) {
      std::filesystem::remove(dir.path() / ("received." + serial));
      std::filesystem::remove(dir.path() / ("log." + serial));
    }
  }

  TempDir dir;
};

TEST_F(EndToEnd, SendsAWholeFile) {
  // Three blocks and 1234 bytes, so the last block is short.
  const Bytes data = expected::Pattern(3 * kBlock + 1234);
  const auto file = dir.Write("track01.mp3", data);
  Program program(dir, {file.string()}, {});
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_EQ(program.err(), "");
  EXPECT_EQ(received(), expected::Stream("track01 ", data));
  // The chip's log must show the line rate the program set.
  EXPECT_TRUE(Contains(log(), "baudrate value=0x8003 index=0x0000")) << log();
}

TEST_F(EndToEnd, CtrlCInTheMiddleCutsAtABlockAndSendsTheTrailer) {
  const Bytes data = expected::Pattern(12 * kBlock);
  const auto file = dir.Write("track02.mp3", data);
  // PACED makes the chip take data at the line rate, which leaves time to signal in the middle.
  Program program(dir, {file.string()}, {"EMULATED_FTDI_PACED=1"});
  // At the line rate a block takes about 0.36 s: stop once two have arrived.
  WaitForReceived(kHeader + 2 * kBlock);
  program.Signal(SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  program.Signal(SIGINT);  // during the rest of the block or the trailer: changes nothing
  // 130 is 128 plus SIGINT's number, 2.
  EXPECT_EQ(program.Wait(), 130);

  const Bytes got = received();
  ASSERT_GT(got.size(), kHeader + kTrailer);
  // What came between header and trailer must be whole blocks: at least the two waited for, and
  // fewer than all twelve.
  const size_t data_sent = got.size() - kHeader - kTrailer;
  EXPECT_EQ(data_sent % kBlock, 0u);
  EXPECT_GE(data_sent, 2 * kBlock);
  EXPECT_LT(data_sent, data.size());
  const Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data_sent));
  // The header still announces the full twelve blocks, followed by only those sent.
  EXPECT_EQ(got, expected::Stream("track02 ", cut, static_cast<uint32_t>(data.size())));
  EXPECT_EQ(program.err(), "");
}

// A file that grows while it is sent: the device gets what was announced, and the program
// says that the file changed (exit status 1).
TEST_F(EndToEnd, AFileThatGrowsWhileItIsSentIsReported) {
  const Bytes data = expected::Pattern(12 * kBlock);
  const auto file = dir.Write("track10.mp3", data);
  Program program(dir, {file.string()}, {"EMULATED_FTDI_PACED=1"});
  // At the line rate a block takes about 0.36 s: grow the file once two have arrived.
  WaitForReceived(kHeader + 2 * kBlock);
  // Appending four bytes changes the file's size and time of modification during the send.
  std::ofstream(file, std::ios::binary | std::ios::app) << "more";
  EXPECT_EQ(program.Wait(), 1);
  // The device gets exactly the file as announced; the four added bytes are not sent.
  EXPECT_EQ(received(), expected::Stream("track10 ", data));
  // 393216 is 12 × 32,768, the whole announced file.
  EXPECT_TRUE(Contains(program.err(), "zagruzchik-send: The file changed while it was being sent: its size or time of "
                                      "modification is not what it was when the upload began, so the 393216 bytes "
                                      "the device received may not match the file. Send it again.\n"))
      << program.err();
}

TEST_F(EndToEnd, DeviceAbsentOrOutOfReach) {
  struct Case {
    const char* fault;
    std::vector<const char*> texts;
  };
  // Each fault of the emulated chip, with the texts that must appear in standard error; every case
  // ends with status 2 and nothing received.
  const Case cases[] = {
      {"absent", {"zagruzchik-send: Open_USB_Device_By_Device_Description - Device Not Found....\n", "--list"}},
      {"refuse", {"zagruzchik-send: Open_USB_Device_By_Device_Description - Device Not Opened...\n", "udev rule"}},
      {"busy", {"Device Not Opened...\n", "or another program holds it.\n"}},
  };
  const auto file = dir.Write("track03.mp3", expected::Pattern(1000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Forget({"EMU00001"});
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
  // The chip vanishes after the header, one block and 5000 bytes; the text counts only the data
  // that arrived, kBlock + 5000.
  const size_t arrives = kHeader + kBlock + 5000;
  Program program(dir, {file.string()}, {"EMULATED_FTDI_FAULT=vanish:" + std::to_string(arrives)});
  EXPECT_EQ(program.Wait(), 3);
  const std::string err = program.err();
  EXPECT_TRUE(Contains(err, "zagruzchik-send: FT_Write - General IO Error...\n")) << err;
  EXPECT_TRUE(Contains(
      err, "(" + std::to_string(kBlock + 5000) + " of " + std::to_string(data.size()) + " bytes reached the device)"))
      << err;
  // What the chip got is the full stream cut at that byte.
  Bytes stream = expected::Stream("track04 ", data);
  stream.resize(arrives);
  EXPECT_EQ(received(), stream);
}

// A converter that vanishes or stalls in the closing zero bytes: the data arrived, and the
// text says so and how many of the zero bytes did.
TEST_F(EndToEnd, FaultsInTheTrailerSayTheDataArrived) {
  const Bytes data = expected::Pattern(2 * kBlock + 500);
  const auto file = dir.Write("track11.mp3", data);
  // Both faults strike after the header, the whole file and 4096 bytes of the trailer.
  const size_t arrives = kHeader + data.size() + 4096;
  // 66036 is 2 × 32,768 + 500, the file's size; the text gives the trailer as 16384 zero bytes.
  const std::string reached = "all 66036 bytes of the file reached the device, but only 4096 of the 16384 "
                              "closing zero bytes did. Check the device and its cable, then send the file again.\n";
  // vanish puts the driver's write error before the text; stall gives no driver error.
  const std::pair<const char*, std::string> cases[] = {
      {"vanish",
       "zagruzchik-send: FT_Write - General IO Error...\nzagruzchik-send: The file was not sent completely: " + reached},
      {"stall", "zagruzchik-send: The device stopped taking data in the closing zero bytes: " + reached},
  };
  for (const auto& [fault, text] : cases) {
    SCOPED_TRACE(fault);
    Forget({"EMU00001"});
    Program program(dir, {file.string()},
                    {"EMULATED_FTDI_FAULT=" + std::string(fault) + ":" + std::to_string(arrives)});
    EXPECT_EQ(program.Wait(), 3);
    EXPECT_TRUE(Contains(program.err(), text)) << program.err();
    Bytes stream = expected::Stream("track11 ", data);
    stream.resize(arrives);
    EXPECT_EQ(received(), stream);
  }
}

// A chip that stops taking data: the upload ends as a device fault after five seconds
// without progress, or, after Ctrl-C, at the next time-out; it never hangs.
TEST_F(EndToEnd, StalledDeviceEndsTheUploadAndCtrlCStillWorks) {
  const Bytes data = expected::Pattern(6 * kBlock);
  const auto file = dir.Write("track05.mp3", data);
  // The chip stops taking data after two blocks and 100 bytes.
  const size_t arrives = kHeader + 2 * kBlock + 100;
  for (const bool interrupted : {false, true}) {
    SCOPED_TRACE(interrupted ? "Ctrl-C during the stall" : "left alone");
    Forget({"EMU00001"});
    Program program(dir, {file.string()}, {"EMULATED_FTDI_FAULT=stall:" + std::to_string(arrives)});
    // In the second pass Ctrl-C comes once the stall is reached, and the run still ends with
    // status 3 and the stall's text, not 130.
    if (interrupted) {
      WaitForReceived(arrives);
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
    // The chip was closed in both passes.
    EXPECT_TRUE(Contains(log(), "close")) << log();
  }
}

TEST_F(EndToEnd, ListsTheChipPresentRefusedAndAbsent) {
  struct Case {
    const char* fault;
    std::vector<const char*> texts;
  };
  // A chip that may be opened is listed with its place, ids, description, serial number and
  // access, and marked as the one a send would use. A refused chip shows no permission and the
  // hint, and no chip at all is said so.
  const Case cases[] = {
      {"", {"001 002   0403:6001  \"USB <-> Serial\"  EMU00001  may be opened  <- used\n"}},
      {"refuse", {"0403:6001", "no permission", "udev rule"}},
      {"absent", {"No FTDI device is attached.\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Program program(dir, {"--list"}, {std::string("EMULATED_FTDI_FAULT=") + c.fault});
    // --list ends with status 0 in all three cases.
    EXPECT_EQ(program.Wait(), 0);
    const std::string out = program.out();
    for (const char* text : c.texts) EXPECT_TRUE(Contains(out, text)) << out;
    EXPECT_EQ(program.err(), "");
  }
  EXPECT_FALSE(Contains(log(), "claim"));  // listing only looks
}

// Three chips: two with the default description, and EMU00003 with another.
constexpr const char* kThree = "EMULATED_FTDI_DEVICES=EMU00001,EMU00002,EMU00003=FT232R USB UART";

TEST_F(EndToEnd, ChoosesTheConverterBySerialNumberAndDescription) {
  const Bytes data = expected::Pattern(kBlock + 99);
  const auto file = dir.Write("track05.mp3", data);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* gets;  // the serial number of the one converter that gets the stream, or nullptr
    const char* text;  // on standard error
  };
  // A serial number alone, a serial number with its matching description, and a description only
  // one chip has all succeed. A mismatch, a serial number not attached and two chips matching the
  // default description end with status 2.
  const Case cases[] = {
      {{"--serial", "EMU00002"}, 0, "EMU00002", ""},
      {{"--serial", "EMU00003", "--description", "FT232R USB UART"}, 0, "EMU00003", ""},
      {{"--description", "FT232R USB UART"}, 0, "EMU00003", ""},
      {{"--serial", "EMU00003", "--description", "USB <-> Serial"},
       2,
       nullptr,
       "zagruzchik-send: The converter with the serial number EMU00003 has the description \"FT232R USB UART\", "
       "not \"USB <-> Serial\".\n"},
      {{"--serial", "EMU00009"}, 2, nullptr, "zagruzchik-send: Open_USB_Device_By_Serial_Number - Device Not Found....\n"},
      {{}, 2, nullptr, "zagruzchik-send: 2 converters have the description \"USB <-> Serial\": EMU00001, EMU00002.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no choice" : c.args[1]);
    Forget({"EMU00001", "EMU00002", "EMU00003"});
    std::vector<std::string> args = c.args;
    args.push_back(file.string());
    Program program(dir, args, {kThree});
    EXPECT_EQ(program.Wait(), c.status);
    const std::string err = program.err();
    // An empty text means standard error must stay empty; otherwise the text must appear in it.
    if (*c.text == 0) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_TRUE(Contains(err, c.text)) << err;
    }
    // Only the chosen chip gets the stream; every other chip gets nothing.
    for (const char* serial : {"EMU00001", "EMU00002", "EMU00003"}) {
      const bool gets = c.gets != nullptr && std::string(serial) == c.gets;
      EXPECT_EQ(received(serial), gets ? expected::Stream("track05 ", data) : Bytes()) << serial;
      // Choosing only looks: no serial driver was taken from a converter that gets nothing.
      if (!gets) {
        EXPECT_FALSE(Contains(log(serial), "detach")) << serial;
      }
    }
  }
}

TEST_F(EndToEnd, SendsTheFilesToEveryConverterAtOnce) {
  // Two files of different sizes and patterns; a chip that gets anything gets both streams, one
  // after the other.
  const Bytes first = expected::Pattern(2 * kBlock + 7, 1);
  const Bytes second = expected::Pattern(kBlock / 2, 2);
  const auto a = dir.Write("first.mp3", first);
  const auto b = dir.Write("second.mp3", second);
  // Each name is padded to eight characters.
  Bytes both = expected::Stream("first   ", first);
  const Bytes then = expected::Stream("second  ", second);
  both.insert(both.end(), then.begin(), then.end());
  struct Case {
    std::vector<std::string> choice;
    std::vector<std::string> get;
  };
  // --all takes the three chips with the default description and leaves out EMU00003; each -s adds
  // one serial number, in any order.
  const Case cases[] = {
      {{"--all"}, {"EMU00001", "EMU00002", "EMU00004"}},
      {{"--serial", "EMU00004", "-s", "EMU00001"}, {"EMU00001", "EMU00004"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice[0]);
    Forget({"EMU00001", "EMU00002", "EMU00003", "EMU00004"});
    std::vector<std::string> args = c.choice;
    args.insert(args.end(), {a.string(), b.string()});
    Program program(dir, args, {"EMULATED_FTDI_DEVICES=EMU00001,EMU00002,EMU00003=FT232R USB UART,EMU00004"});
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(program.err(), "");
    for (const char* serial : {"EMU00001", "EMU00002", "EMU00003", "EMU00004"}) {
      const bool gets = std::find(c.get.begin(), c.get.end(), serial) != c.get.end();
      EXPECT_EQ(received(serial), gets ? both : Bytes()) << serial;
    }
  }
}

// At the line rate, so that the others are in the middle of the file when one goes.
TEST_F(EndToEnd, AConverterVanishingLeavesTheOthersAlone) {
  const Bytes data = expected::Pattern(5 * kBlock + 3);
  const auto file = dir.Write("track06.mp3", data);
  // EMU00002 vanishes after the header, one block and 700 bytes, while the others are still
  // sending.
  const size_t arrives = kHeader + kBlock + 700;
  Program program(dir, {"--all", file.string()},
                  {"EMULATED_FTDI_DEVICES=EMU00001,EMU00002,EMU00003", "EMULATED_FTDI_PACED=1",
                   "EMULATED_FTDI_FAULT_EMU00002=vanish:" + std::to_string(arrives)});
  // One converter failing ends the run with status 3, though the others got everything.
  EXPECT_EQ(program.Wait(), 3);
  const Bytes stream = expected::Stream("track06 ", data);
  EXPECT_EQ(received("EMU00001"), stream);
  EXPECT_EQ(received("EMU00003"), stream);
  EXPECT_EQ(received("EMU00002"), Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(arrives)));
  const std::string err = program.err();
  // The whole of standard error is compared: only EMU00002 has anything to say, and each line
  // starts with its serial number.
  EXPECT_EQ(err, "zagruzchik-send: EMU00002: FT_Write - General IO Error...\n"
                 "zagruzchik-send: EMU00002: The file was not sent completely (" +
                     std::to_string(kBlock + 700) + " of " + std::to_string(data.size()) +
                     " bytes reached the device). Check the device and its cable, then send the file again.\n");
}

TEST_F(EndToEnd, CtrlCEndsEveryConverterWithItsTrailer) {
  const Bytes data = expected::Pattern(12 * kBlock);
  const auto a = dir.Write("track07.mp3", data);
  const auto b = dir.Write("track08.mp3", data);
  const std::vector<std::string> serials = {"EMU00001", "EMU00002", "EMU00003"};
  Program program(dir, {"-s", "EMU00001", "-s", "EMU00002", "-s", "EMU00003", a.string(), b.string()},
                  {"EMULATED_FTDI_DEVICES=EMU00001,EMU00002,EMU00003", "EMULATED_FTDI_PACED=1"});
  // Waits, a minute at most, until every chip has the header and a first block, so the signal
  // comes while all three are sending.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto all_started = [&] {
    for (const std::string& serial : serials) {
      if (received(serial).size() < kHeader + kBlock) return false;
    }
    return true;
  };
  while (!all_started() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  program.Signal(SIGINT);  // to this one alone, which passes it on
  EXPECT_EQ(program.Wait(), 130);
  for (const std::string& serial : serials) {
    SCOPED_TRACE(serial);
    const Bytes got = received(serial);
    ASSERT_GT(got.size(), kHeader + kTrailer);
    const size_t data_sent = got.size() - kHeader - kTrailer;
    EXPECT_EQ(data_sent % kBlock, 0u);
    EXPECT_LT(data_sent, data.size());
    const Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data_sent));
    // Each chip's stream is cut at a block and announces the first file's full size; nothing of
    // the second file follows.
    EXPECT_EQ(got, expected::Stream("track07 ", cut, static_cast<uint32_t>(data.size())));
  }
  EXPECT_EQ(program.err(), "");
}

TEST_F(EndToEnd, ListShowsWhoHoldsWhatAndGivesJson) {
  // A serial number and a description with a quote, a control character and a byte that is
  // no UTF-8.
  const std::vector<std::string> environment = {
      "EMULATED_FTDI_DEVICES=EMU00001,EMU00002,EMU00003,EMU\"4=Odd\x01 \\ \xff", "EMULATED_FTDI_FAULT_EMU00002=busy",
      "EMULATED_FTDI_FAULT_EMU00003=refuse"};
  // Four chips: EMU00002 busy, EMU00003 refused, and the fourth with odd strings.
  Program text(dir, {"--list"}, environment);
  EXPECT_EQ(text.Wait(), 0);
  const std::string out = text.out();
  // The control byte, the backslash and the byte that is no UTF-8 are printed as escapes; the
  // refused chip's strings show as ? and -.
  EXPECT_TRUE(Contains(out,
                       "001 002   0403:6001  \"USB <-> Serial\"   EMU00001  may be opened\n"
                       "001 003   0403:6001  \"USB <-> Serial\"   EMU00002  in use\n"
                       "001 004   0403:6001  ?                  -         no permission\n"
                       "001 005   0403:6001  \"Odd\\x01 \\\\ \\xff\"  EMU\"4     may be opened\n"))
      << out;
  // A hint follows because two chips share the default description.
  EXPECT_TRUE(Contains(out, "2 converters have the description \"USB <-> Serial\": choose one with --serial")) << out;

  Program json(dir, {"--list", "--format=json"}, environment);
  EXPECT_EQ(json.Wait(), 0);
  EXPECT_EQ(json.err(), "");
  // The JSON goes to a file for Python to read back.
  std::ofstream(dir.path() / "list.json") << json.out();
  // Read back by Python's JSON parser, one line per device.
  const std::string command = "python3 -c 'import json, sys\n"
                              "for d in json.load(open(sys.argv[1])):\n"
                              "    print(ascii([d[k] for k in (\"description\", \"serial\", \"bus\", \"address\", "
                              "\"location\", \"vendor_id\", \"product_id\", \"access\")]))' " +
                              (dir.path() / "list.json").string() + " >" + (dir.path() / "parsed").string();
  // system gives 0 only if Python parsed the JSON and wrote its lines.
  ASSERT_EQ(std::system(command.c_str()), 0) << json.out();
  // As ascii() shows it, the refused chip's strings are null and location is null everywhere. The
  // odd description keeps its escapes as text, so its backslashes are doubled once more.
  EXPECT_EQ(ReadText(dir.path() / "parsed"),
            "['USB <-> Serial', 'EMU00001', 1, 2, None, '0403', '6001', 'available']\n"
            "['USB <-> Serial', 'EMU00002', 1, 3, None, '0403', '6001', 'in-use']\n"
            "[None, None, 1, 4, None, '0403', '6001', 'no-permission']\n"
            "['Odd\\\\x01 \\\\\\\\ \\\\xff', 'EMU\"4', 1, 5, None, '0403', '6001', 'available']\n");
  // Listing only looks: no driver was detached, nothing is left claimed.
  for (const char* serial : {"EMU00001", "EMU00002", "EMU00003"}) {
    EXPECT_FALSE(Contains(log(serial), "detach")) << serial;
    EXPECT_FALSE(Contains(log(serial), "claim")) << serial;
  }
}

// Serial numbers that would print alike if a backslash were not escaped, and one that is no
// UTF-8: the table and JSON give each its own form, and --serial takes that form back.
TEST_F(EndToEnd, EachSerialNumberHasAFormOfItsOwnThatSerialTakesBack) {
  // The first serial number is an escape written out as text, the second holds a real tab, and the
  // third a byte that is no UTF-8; the first would print like the second unless its backslash were
  // doubled.
  const std::vector<std::string> serials = {"x\\x09y", "x\ty", "x\xffy"};
  const std::string environment = "EMULATED_FTDI_DEVICES=" + serials[0] + "," + serials[1] + "," + serials[2];
  Program text(dir, {"--list"}, {environment});
  EXPECT_EQ(text.Wait(), 0);
  // x\\\\x09y in the source is printed as x\\x09y: the first chip's backslash, doubled.
  EXPECT_TRUE(Contains(text.out(),
                       "  x\\\\x09y  may be opened\n"
                       "001 003   0403:6001  \"USB <-> Serial\"  x\\x09y   may be opened\n"
                       "001 004   0403:6001  \"USB <-> Serial\"  x\\xffy   may be opened\n"))
      << text.out();

  Program json(dir, {"--list", "--format=json"}, {environment});
  EXPECT_EQ(json.Wait(), 0);
  std::ofstream(dir.path() / "list.json") << json.out();
  const std::string command = "python3 -c 'import json, sys\n"
                              "for d in json.load(open(sys.argv[1])): print(d[\"serial\"])' " +
                              (dir.path() / "list.json").string() + " >" + (dir.path() / "parsed").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << json.out();
  std::ifstream parsed(dir.path() / "parsed");
  std::vector<std::string> given;
  for (std::string line; std::getline(parsed, line);) given.push_back(line);
  // The JSON gives each serial number in its printed form, not its raw bytes.
  ASSERT_EQ(given, (std::vector<std::string>{"x\\\\x09y", "x\\x09y", "x\\xffy"})) << json.out();

  const Bytes data = expected::Pattern(kBlock + 5);
  const auto file = dir.Write("track11.mp3", data);
  // Each printed form given to --serial reaches only the chip whose raw serial number it was
  // printed from.
  for (size_t i = 0; i < serials.size(); ++i) {
    SCOPED_TRACE(given[i]);
    Forget(serials);
    Program program(dir, {"--serial", given[i], file.string()}, {environment});
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(program.err(), "");
    for (const std::string& serial : serials) {
      EXPECT_EQ(received(serial), serial == serials[i] ? expected::Stream("track11 ", data) : Bytes());
    }
  }
}

// A search of USB that fails is no empty bus: --list says so and ends with status 2, in
// either format, and prints no listing.
TEST_F(EndToEnd, ListWhenUsbCannotBeSearched) {
  struct Case {
    const char* fault;
    const char* format;
    const char* text;
  };
  // init fails before any search, list at the listing; both must end with status 2, the text on
  // standard error and nothing on standard output.
  const Case cases[] = {
      {"init", "--format=text", "zagruzchik-send: cannot search USB: libusb could not be initialised"},
      {"list", "--format=json", "zagruzchik-send: cannot search USB: libusb_get_device_list() failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Program program(dir, {"--list", c.format}, {std::string("EMULATED_FTDI_USB_FAULT=") + c.fault});
    EXPECT_EQ(program.Wait(), 2);
    EXPECT_TRUE(Contains(program.err(), c.text)) << program.err();
    EXPECT_EQ(program.out(), "");
  }
}

TEST_F(EndToEnd, VerboseShowsTheDriversDiagnostics) {
  const auto file = dir.Write("track09.mp3", expected::Pattern(100));
  // The driver's own message for a busy chip, which appears only with -v.
  const std::string diagnostic = "FT_OpenEx: libftdi: unable to claim usb device";
  Program quiet(dir, {file.string()}, {"EMULATED_FTDI_FAULT=busy"});
  EXPECT_EQ(quiet.Wait(), 2);
  EXPECT_FALSE(Contains(quiet.err(), "libftdi")) << quiet.err();
  Program verbose(dir, {"-v", file.string()}, {"EMULATED_FTDI_FAULT=busy"});
  EXPECT_EQ(verbose.Wait(), 2);
  EXPECT_TRUE(Contains(verbose.err(), "zagruzchik-send: " + diagnostic)) << verbose.err();
  // Before the error it explains.
  EXPECT_LT(verbose.err().find(diagnostic), verbose.err().find("Open_USB_Device_By_Device_Description"))
      << verbose.err();
  // With several converters the diagnostic is prefixed with the busy one's serial number, and the
  // one that opened says nothing.
  Program each(dir, {"--verbose", "--all", file.string()},
               {"EMULATED_FTDI_DEVICES=EMU00001,EMU00002", "EMULATED_FTDI_FAULT_EMU00002=busy"});
  EXPECT_EQ(each.Wait(), 2);
  EXPECT_TRUE(Contains(each.err(), "zagruzchik-send: EMU00002: " + diagnostic)) << each.err();
  EXPECT_FALSE(Contains(each.err(), "EMU00001:")) << each.err();
}

// Started with a standard stream closed, the program must not take its descriptor for a
// file of its own (or a library's): the chip's captured stream stays exactly the stream.
TEST_F(EndToEnd, ClosedStandardStreamsGetNothingOfTheStream) {
  const Bytes data = expected::Pattern(3 * kBlock + 10);
  const auto file = dir.Write("track10.mp3", data);
  const Bytes stream = expected::Stream("track10 ", data);
  // Where the chip vanishes in the first case: after the header, one block and 300 bytes.
  const size_t arrives = kHeader + kBlock + 300;
  struct Case {
    int closed;
    std::vector<std::string> args;  // before FILE
    std::vector<std::string> environment;
    int status;
    size_t received;   // bytes of the stream the chip gets
    const char* text;  // on standard error, or ""
  };
  // With standard error closed, a vanish still ends with status 3 and the stream cut exactly
  // there, and a normal run sends everything, as it does with input or output closed. With output
  // closed, -o - is refused with status 1 and nothing is sent.
  const Case cases[] = {
      {2, {}, {"EMULATED_FTDI_FAULT=vanish:" + std::to_string(arrives)}, 3, arrives, ""},
      {2, {}, {}, 0, stream.size(), ""},
      {0, {}, {}, 0, stream.size(), ""},
      {1, {}, {}, 0, stream.size(), ""},
      {1, {"-o", "-"}, {}, 1, 0,
       "zagruzchik-send: Standard output is closed; give --output a file to write the stream there.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.closed) + (c.args.empty() ? "" : " " + c.args[0]));
    Forget({"EMU00001"});
    std::vector<std::string> args = c.args;
    args.push_back(file.string());
    Program program(dir, args, c.environment, {c.closed});
    EXPECT_EQ(program.Wait(), c.status);
    EXPECT_EQ(received(), Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(c.received)));
    // err() is checked only when standard error was open.
    if (c.closed != 2) {
      EXPECT_EQ(program.err(), c.text);
    }
    // The file sent is left as it was: nothing meant for a closed stream went into it.
    EXPECT_EQ(ReadBytes(file), data);
  }
  // --list with standard output closed ends with status 1 and says why.
  Program list(dir, {"--list"}, {}, {1});
  EXPECT_EQ(list.Wait(), 1);
  EXPECT_EQ(list.err(), "zagruzchik-send: Standard output is closed, so nothing could be written there.\n");
}

// Every file is checked before any converter is looked at: nothing of a run that is refused
// reaches USB, not even the reading of the converters' strings.
TEST_F(EndToEnd, FilesAreCheckedBeforeAnyConverterIsTouched) {
  const Bytes data = expected::Pattern(1000);
  const auto good = dir.Write("track11.mp3", data);
  std::ofstream{dir.path() / "large.mp3"};
  // 0x80000000 bytes is 2 GiB with no data written, a size the run refuses.
  std::filesystem::resize_file(dir.path() / "large.mp3", 0x80000000);  // sparse
  // A folder and a FIFO named like mp3 files, both refused, and none/track.mp3 in a folder that
  // does not exist.
  std::filesystem::create_directories(dir.path() / "folder.mp3");
  const std::string fifo = (dir.path() / "fifo.mp3").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string bad : {"missing.mp3", "large.mp3", "folder.mp3", "fifo.mp3", "none/track.mp3"}) {
    SCOPED_TRACE(bad);
    // Without --keep-going, one bad file stops the run before any converter is touched, and both
    // chips' logs stay empty. With it, the good file still reaches the chip.
    for (const bool keep_going : {false, true}) {
      Forget({"EMU00001", "EMU00002"});
      std::vector<std::string> args = {good.string(), (dir.path() / bad).string()};
      if (keep_going) args.insert(args.begin(), "--keep-going");
      // EMU00002 has another description, so only EMU00001 is chosen.
      Program program(dir, args, {"EMULATED_FTDI_DEVICES=EMU00001,EMU00002=Other"});
      EXPECT_EQ(program.Wait(), 1);
      // The refusal names the bad file, followed by a colon.
      EXPECT_TRUE(Contains(program.err(), bad + ": ")) << program.err();
      if (keep_going) {
        EXPECT_EQ(received(), expected::Stream("track11 ", data));
      } else {
        EXPECT_EQ(log("EMU00001") + log("EMU00002"), "");
        EXPECT_TRUE(Contains(program.err(), "Nothing was sent: 1 of 2 files cannot be sent.")) << program.err();
      }
    }
  }
}

// --all where one converter may not be opened: the others get everything, the run says
// which one did not and ends with status 2.
TEST_F(EndToEnd, AllWithAConverterThatMayNotBeOpened) {
  const Bytes data = expected::Pattern(kBlock + 77);
  const auto file = dir.Write("track12.mp3", data);
  struct Case {
    const char* fault;
    const char* text;
  };
  // A refused B is said as left out by --all, and a busy B fails its open by serial number. Both
  // end with status 2, while A and C get the file.
  const Case cases[] = {
      {"refuse",
       "zagruzchik-send: --all: the converter at bus 1 address 3 gets nothing: this user may not open it, so whether "
       "it has the description \"USB <-> Serial\" is not known.\n"},
      {"busy", "zagruzchik-send: B: Open_USB_Device_By_Serial_Number - Device Not Opened...\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Forget({"A", "B", "C"});
    Program program(dir, {"--all", file.string()},
                    {"EMULATED_FTDI_DEVICES=A,B,C", std::string("EMULATED_FTDI_FAULT_B=") + c.fault});
    EXPECT_EQ(program.Wait(), 2);
    EXPECT_TRUE(Contains(program.err(), c.text)) << program.err();
    EXPECT_EQ(received("A"), expected::Stream("track12 ", data));
    EXPECT_EQ(received("B"), Bytes());
    EXPECT_EQ(received("C"), expected::Stream("track12 ", data));
  }
}


// --format json's record read back by Python's JSON parser, one line per record, sorted;
// each SHA-256 checked against Python's own of the bytes that reached the device. The files
// are given as pairs: the path as the record escapes it, the path itself.
std::string ParsedRecord(const TempDir& dir, const std::string& out,
                         const std::vector<std::pair<std::string, std::string>>& files) {
  // The record is one JSON object per line, written with the script into the test's directory.
  std::ofstream(dir.path() / "record.jsonl") << out;
  // files maps each escaped path to the real one, so the script can hash the first sent bytes of
  // the file, or none when sent is 0 or null, and print same or other. timed needs a start in UTC
  // (ending in Z) no later than end, and text keeps only its first line.
  std::ofstream(dir.path() / "parse.py")
      << "import hashlib, json, sys\n"
         "files = dict(zip(sys.argv[2::2], sys.argv[3::2]))\n"
         "lines = []\n"
         "for line in open(sys.argv[1], encoding='utf-8'):\n"
         "    r = json.loads(line)\n"
         "    sha = r['sha256']\n"
         "    if sha is not None:\n"
         "        data = open(files[r['path']], 'rb').read()[:r['sent']] if r['sent'] else b''\n"
         "        sha = 'same' if sha == hashlib.sha256(data).hexdigest() else 'other'\n"
         "    timed = r['start'] is not None and r['start'].endswith('Z') and r['start'] <= r['end']\n"
         "    text = r['text'].split('\\n')[0] if r['text'] else None\n"
         "    lines.append(ascii([r['serial'], r['description'], r['bus'], r['path'], r['name'], r['length'],\n"
         "                        r['sent'], r['zeros_sent'], r['result'], r['fault'], text, sha, timed]))\n"
         "print('\\n'.join(sorted(lines)))\n";
  std::string command = "python3 " + (dir.path() / "parse.py").string() + " " + (dir.path() / "record.jsonl").string();
  // Each pair is passed to the script as two shell arguments in single quotes.
  for (const auto& [escaped, path] : files) command += " '" + escaped + "' '" + path + "'";
  command += " >" + (dir.path() / "parsed").string();
  // A failed parse returns the raw output, so the comparison shows what was printed.
  if (std::system(command.c_str()) != 0) return "not parsed:\n" + out;
  return ReadText(dir.path() / "parsed");
}

// Every file on every converter, whatever the names and USB strings hold: one converter
// vanishing in its first file skips its second; the others send both.
TEST_F(EndToEnd, FormatJsonRecordsEveryFileOnEveryConverter) {
  const Bytes first = expected::Pattern(3 * kBlock + 11, 3);
  const Bytes second = expected::Pattern(kBlock / 3, 4);
  // A file name with a quote, a control byte, a byte that is no UTF-8 and a backslash.
  const std::string hostile = "t\"\x1b\xff\\.mp3";
  const auto a = dir.Write(hostile, first);
  const auto b = dir.Write("track2.mp3", second);
  // The path as the record gives it: both odd bytes as \x escapes, the backslash left single.
  const std::string escaped = (dir.path() / "t\"\\x1b\\xff\\.mp3").string();
  // As Python's ascii() shows it.
  std::string shown;
  // Doubles each backslash, as ascii() does inside a quoted string.
  for (char c : escaped) shown += c == '\\' ? std::string("\\\\") : std::string(1, c);
  const size_t arrives = kHeader + kBlock + 100;
  // Three chips, the third with an odd serial number; EMU00002 vanishes after one block and 100
  // bytes of the first file.
  Program program(dir, {"--all", "--format", "json", a.string(), b.string()},
                  {"EMULATED_FTDI_DEVICES=EMU00001,EMU00002,E\"\x01\xff\\5", "EMULATED_FTDI_PACED=1",
                   "EMULATED_FTDI_FAULT_EMU00002=vanish:" + std::to_string(arrives)});
  EXPECT_EQ(program.Wait(), 3);
  // No JSON goes to standard error.
  EXPECT_FALSE(Contains(program.err(), "{\"")) << program.err();
  const std::string sent_first = std::to_string(first.size());
  const std::string sent_second = std::to_string(second.size());
  // Sorted lines: the odd chip and EMU00001 send both files whole. EMU00002 fails the first with
  // write-failed after 32,868 bytes and no zero bytes, then skips the second, whose length, hash
  // and times are null. The name replaces the byte that is no UTF-8 with U+FFFD.
  EXPECT_EQ(ParsedRecord(dir, program.out(), {{escaped, a.string()}, {b.string(), b.string()}}),
            "['E\"\\\\x01\\\\xff\\\\\\\\5', 'USB <-> Serial', 1, '" + shown + "', 't\"\\\\x1b\\ufffd\\\\.mp3', " +
                sent_first + ", " + sent_first + ", True, 'sent', None, None, 'same', True]\n"
            "['E\"\\\\x01\\\\xff\\\\\\\\5', 'USB <-> Serial', 1, '" + b.string() + "', 'track2.mp3', " + sent_second +
                ", " + sent_second + ", True, 'sent', None, None, 'same', True]\n"
            "['EMU00001', 'USB <-> Serial', 1, '" + shown + "', 't\"\\\\x1b\\ufffd\\\\.mp3', " + sent_first + ", " +
                sent_first + ", True, 'sent', None, None, 'same', True]\n"
            "['EMU00001', 'USB <-> Serial', 1, '" + b.string() + "', 'track2.mp3', " + sent_second + ", " +
                sent_second + ", True, 'sent', None, None, 'same', True]\n"
            "['EMU00002', 'USB <-> Serial', 1, '" + shown + "', 't\"\\\\x1b\\ufffd\\\\.mp3', " + sent_first + ", " +
                std::to_string(kBlock + 100) +
                ", False, 'failed', 'write-failed', 'FT_Write - General IO Error...', 'same', True]\n"
            "['EMU00002', 'USB <-> Serial', 1, '" + b.string() + "', 'track2.mp3', None, 0, False, 'skipped', None, "
                "None, None, False]\n");
}

// A stop: the file being sent is stopped with its closing zero bytes, the next one skipped;
// the record of what reached the device is exact.
TEST_F(EndToEnd, FormatJsonRecordsAStop) {
  const Bytes data = expected::Pattern(12 * kBlock, 5);
  const auto a = dir.Write("track07.mp3", data);
  const auto b = dir.Write("track08.mp3", data);
  Program program(dir, {"--format=json", a.string(), b.string()},
                  {"EMULATED_FTDI_DEVICES=EMU00001", "EMULATED_FTDI_PACED=1"});
  // Signals once the header and a first block have arrived.
  WaitForReceived(kHeader + kBlock);
  program.Signal(SIGINT);
  EXPECT_EQ(program.Wait(), 130);
  const Bytes got = received();
  ASSERT_GT(got.size(), kHeader + kTrailer);
  // sent is what reached the device less header and trailer; the record must give exactly that, as
  // stopped, with its zero bytes sent.
  const std::string sent = std::to_string(got.size() - kHeader - kTrailer);
  EXPECT_EQ(ParsedRecord(dir, program.out(), {{a.string(), a.string()}, {b.string(), b.string()}}),
            "['EMU00001', 'USB <-> Serial', 1, '" + a.string() + "', 'track07.mp3', " + std::to_string(data.size()) +
                ", " + sent + ", True, 'stopped', None, None, 'same', True]\n"
            "['EMU00001', 'USB <-> Serial', 1, '" + b.string() + "', 'track08.mp3', None, 0, False, 'skipped', None, "
                "None, None, False]\n");
}


// A file refused before the run is failed with the text printed for it; --output's run has
// no converter to name.
TEST_F(EndToEnd, FormatJsonRecordsARefusalAndTheOutputFile) {
  const Bytes data = expected::Pattern(kBlock + 9, 6);
  const auto file = dir.Write("track09.mp3", data);
  const std::string missing = (dir.path() / "missing.mp3").string();
  // With --keep-going the missing file gets a record of its own, failed as refused with its
  // printed text, and the next file is still sent; the run ends with status 1.
  Program program(dir, {"--keep-going", "--format", "json", missing, file.string()}, {"EMULATED_FTDI_DEVICES=EMU00001"});
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_EQ(ParsedRecord(dir, program.out(), {{file.string(), file.string()}}),
            "['EMU00001', 'USB <-> Serial', 1, '" + missing + "', 'missing.mp3', None, 0, False, 'failed', "
                "'refused', 'File not found.', 'same', True]\n"
            "['EMU00001', 'USB <-> Serial', 1, '" + file.string() + "', 'track09.mp3', " +
                std::to_string(data.size()) + ", " + std::to_string(data.size()) +
                ", True, 'sent', None, None, 'same', True]\n");

  // -o writes the stream to a file rather than a converter, so serial number, description and bus
  // are null.
  Program output(dir, {"--format=json", "-o", (dir.path() / "s.bin").string(), file.string()}, {});
  EXPECT_EQ(output.Wait(), 0);
  EXPECT_EQ(ParsedRecord(dir, output.out(), {{file.string(), file.string()}}),
            "[None, None, None, '" + file.string() + "', 'track09.mp3', " + std::to_string(data.size()) + ", " +
                std::to_string(data.size()) + ", True, 'sent', None, None, 'same', True]\n");
}

}  // namespace
