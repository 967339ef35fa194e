// zagruzchik-send against the driver-call test double.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <iterator>
#include <map>

#include "ftd2xx_double.h"
#include "expected_stream.h"
#include "file_contents.h"
#include "failing_calls.h"
#include "printed_text.h"
#include "run_send.h"
#include "send_run.h"
#include "temp_dir.h"
#include "unicode_text.h"

namespace {

namespace fake = ftd2xx_double;
using expected::Bytes;
using expected::kBlock;
using expected::kFirstDataWrite;

// Copies the characters of text into a byte vector, so that text output such as captured standard
// output can be compared with byte streams.
Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Counts how often part occurs in text; the tests use it to require that a message appears exactly
// once on standard error.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Each search restarts one past the last match, so overlapping matches count too: "aa" is found
  // twice in "aaa". An empty part is found at every position, giving text.size() + 1.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Fixture for every test below: it gives a fresh temporary folder and a reset driver double, so no
// test sees calls or written bytes left by another.
class SendTest : public ::testing::Test {
 protected:
  // Clears the double's recorded calls, written bytes, forced statuses and write hooks before each
  // test; loops inside a test call fake::Reset() again per case for the same reason.
  void SetUp() override { ftd2xx_double::Reset(); }

  // Temporary folder owned by the fixture; test files are written here through dir.Write, which
  // returns their path.
  TempDir dir;
};

// One successful send: the file on disk, an optional --name, the file's size, the eight-character
// name the device must receive and the exact text expected on standard error.
struct StreamCase {
  const char* file_name;
  const char* name_option;  // nullptr: no --name
  size_t size;
  // Always eight characters, padded with spaces, as the cases show: "track01.mp3" gives "track01 "
  // and "verylongname.mp3" is cut to "verylong".
  const char* name_field;
  const char* warning;  // on standard error, or ""
};

// Checks the bytes sent for each name rule. Going by the cases, the last four characters of the
// name are dropped. So "my.song.mp3" gives "my song " with the dot turned into a space. "track01"
// keeps only "tra" and warns that "ck01" was dropped. "abcd" or four spaces leave nothing and
// warn. A character the device cannot show becomes "?", with a warning.
TEST_F(SendTest, SendsTheStreamOfTheFileUnderItsName) {
  const std::string nothing_left =
      "zagruzchik-send: warning: Name on the device: «        » (nothing of the name is left: its last four "
      "characters never reach the device).\n";
  const StreamCase cases[] = {
      {"track01.mp3", nullptr, 300, "track01 ", ""},
      {"verylongname.mp3", nullptr, 3 * kBlock + 1, "verylong", ""},
      {"empty.mp3", nullptr, 0, "empty   ", ""},
      {"x.bin", "my.song.mp3", 5000, "my song ", ""},
      {"x.bin", "abcd", 10, "        ", nothing_left.c_str()},
      {"x.bin", "    ", 10, "        ", nothing_left.c_str()},
      {"x.bin", "Песня.mp3", 10, "\xCF\xE5\xF1\xED\xFF   ", ""},
      {"track01", nullptr, 10, "tra     ",
       "zagruzchik-send: warning: Name on the device: «tra     » («ck01» at the end is dropped).\n"},
      {"x.bin", "歌.mp3", 10, "?       ",
       "zagruzchik-send: warning: Name on the device: «?       » («?» for characters the device cannot show).\n"},
  };
  for (const StreamCase& c : cases) {
    // Names the failing case in gtest output: the file name and the --name value, or "default
    // name".
    SCOPED_TRACE(c.file_name + std::string(" / ") + (c.name_option ? c.name_option : "default name"));
    fake::Reset();
    // Each case writes a fresh patterned file of exactly c.size bytes, including the zero-byte
    // case, into a "music" subfolder.
    const Bytes data = expected::Pattern(c.size, static_cast<uint32_t>(c.size));
    std::filesystem::create_directories(dir.path() / "music");
    const auto file = dir.Write(std::filesystem::path("music") / c.file_name, data);
    std::vector<std::string> args{file.string()};
    if (c.name_option) args = {"--name", c.name_option, file.string()};

    const SendRun run = RunSend(args);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.warning);  // standard error is a pipe: no progress, no final line
    // expected::Stream builds the whole transfer the device should get for this name field and
    // data; comparing it with everything the double recorded catches extra or missing writes.
    EXPECT_EQ(fake::written, expected::Stream(c.name_field, data));
    ASSERT_FALSE(fake::calls.empty());
    // With no --description, the first driver call opens by the default description "USB <->
    // Serial".
    EXPECT_EQ(fake::calls.front().text, "USB <-> Serial");
    // The device must be closed as the last driver call, even when a warning was printed.
    EXPECT_EQ(fake::calls.back().name, "FT_Close");
  }
}

// A --description value is passed through unchanged as the text of the opening FT_OpenEx call.
TEST_F(SendTest, OpensTheDeviceWithTheGivenDescription) {
  const auto file = dir.Write("a.mp3", Bytes(10, 1));
  EXPECT_EQ(RunSend({"--description", "FT232R USB UART", file.string()}).status, 0);
  ASSERT_FALSE(fake::calls.empty());
  EXPECT_EQ(fake::calls.front().name, "FT_OpenEx");
  EXPECT_EQ(fake::calls.front().text, "FT232R USB UART");
}

// The stream that --output writes must match, byte for byte, what a real transfer sends to the
// device. This holds for a file and for "-" (standard output), and neither kind of output may make
// any driver call.
TEST_F(SendTest, OutputGivesTheBytesOfADeviceTransferAndTouchesNoDevice) {
  const Bytes data = expected::Pattern(2 * kBlock + 77);
  const auto file = dir.Write("track02.mp3", data);
  ASSERT_EQ(RunSend({file.string()}).status, 0);
  // Keeps the device transfer as the reference before fake::Reset() clears the recorded bytes.
  const Bytes to_device = fake::written;
  ASSERT_EQ(to_device, expected::Stream("track02 ", data));

  fake::Reset();
  // Over a file shorter and one longer than the stream: afterwards it holds the stream
  // alone, with nothing of the old contents after it.
  const auto output = dir.path() / "stream.bin";
  // The first old contents are shorter than the stream and the second are 1000 bytes longer; the
  // longer one proves the output file is truncated rather than overwritten in place.
  for (const Bytes& old : {AsBytes("old contents, longer than nothing"), Bytes(to_device.size() + 1000, 0xEE)}) {
    SCOPED_TRACE(old.size());
    dir.Write("stream.bin", old);
    const SendRun to_file = RunSend({"--output", output.string(), file.string()});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.err, "");
    // ReadBytes must give exactly the device stream, with no tail of the old 0xEE bytes.
    EXPECT_EQ(ReadBytes(output), to_device);
  }

  // "-" sends the stream to standard output, which RunSend captures in run.out.
  const SendRun to_stdout = RunSend({"-o", "-", file.string()});
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(AsBytes(to_stdout.out), to_device);
  // fake::Reset() ran before the loop, so an empty call list means no run since then touched the
  // driver.
  EXPECT_TRUE(fake::calls.empty());
}

// One refused or failed run: its arguments, a script that sets up the double or the files before
// the run, the expected exit status and the texts that must each appear exactly once on standard
// error.
struct FailureCase {
  const char* what;
  std::vector<std::string> args;  // "{dir}" stands for the test's folder
  // Runs just before RunSend; it can force driver statuses, failing writes or a hook that alters a
  // file during the transfer.
  std::function<void()> script;   // how the double answers
  int status;
  std::vector<std::string> texts;  // each on standard error exactly once; "{dir}" as above
  // Without it, a status-1 case must make no driver call at all; it is set where the file changes
  // only after the device was opened.
  bool opens_device = false;       // for status 1: the failure came after the device's set-up
};

// Table of failures, each with its exit status. Going by the cases, status 1 is for bad arguments
// or files, status 2 for opening or setting up the device, and status 3 for a write that fails
// during the transfer. Every message must appear once, and standard output must stay empty.
TEST_F(SendTest, EachFailureHasItsStatusAndItsTextOnce) {
  std::filesystem::create_directories(dir.path() / "x");
  dir.Write("t.mp3", expected::Pattern(3 * kBlock));
  const auto shrinking = dir.Write("shrinks.mp3", expected::Pattern(3 * kBlock));
  // Rewritten to three blocks by each change script, so the file-growing and file-overwritten
  // cases start from the same contents.
  const auto changing = dir.Write("changes.mp3", expected::Pattern(3 * kBlock));
  // Written over in place, or grown, with the first block on its way; an hour back first, so
  // that the write gives another time whatever the clock's resolution.
  const auto change = [&](bool append) {
    // Returns the script for one case; append picks growing the file over writing into it in
    // place.
    return [&, append] {
      dir.Write("changes.mp3", expected::Pattern(3 * kBlock));
      // Moving the time back an hour means the write during the transfer gives a different
      // modification time, even on a clock with coarse resolution.
      std::filesystem::last_write_time(changing, std::filesystem::last_write_time(changing) - std::chrono::hours(1));
      // Fires on every driver write but acts only on the first data block, so the file changes
      // after the program has taken its size and time.
      fake::on_write = [&, append](size_t index) {
        if (index != kFirstDataWrite) return;
        std::fstream file(changing, std::ios::binary | std::ios::in | std::ios::out);
        // Appending "new bytes" grows the file; without the seek they overwrite its first bytes,
        // and the size stays the same.
        if (append) file.seekp(0, std::ios::end);
        file << "new bytes";
      };
    };
  };
  // Creates large.mp3 empty; the stream object is a temporary, so the file is closed again at
  // once.
  std::ofstream{dir.path() / "large.mp3"};
  // 0x80000000 is 2147483648 bytes, the size the "too large" message must quote.
  std::filesystem::resize_file(dir.path() / "large.mp3", 0x80000000);  // sparse: 2 GiB take no room
  const auto nothing = [] {};
  const std::string help = "zagruzchik-send: Run 'zagruzchik-send --help' for the options.\n";
  // clang-format off
  const FailureCase cases[] = {
      {"missing file", {"{dir}/no.mp3"}, nothing, 1, {"zagruzchik-send: File not found.\n", "no.mp3"}},
      {"missing folder", {"{dir}/none/t.mp3"}, nothing, 1,
       {"zagruzchik-send: Invalid filename.\n", "zagruzchik-send: (reading {dir}/none/t.mp3)\n",
        "zagruzchik-send: The folder \"{dir}/none\" was not found.\n"}},
      {"folder as FILE", {"{dir}/x"}, nothing, 1, {"x\" is not a regular file (a folder).\n"}},
      {"empty --name= takes no argument", {"--name=", "-q", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: The name is empty; give one with --name.\n"}},
      {"description longer than the driver takes", {"--description", std::string(50, 'D'), "{dir}/t.mp3"},
       nothing, 1, {"The description is 50 characters long; the driver takes at most 49"}},
      {"control characters in a name are escaped", {"{dir}/a\x1b]2;owned\x07.mp3"}, nothing, 1,
       {"a\\x1b]2;owned\\x07.mp3"}},
      {"no FILE", {}, nothing, 1,
       {"zagruzchik-send: Give the files to send: zagruzchik-send [OPTIONS] FILE...\n", help}},
      {"unknown option", {"--speed", "9600", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: There is no option --speed.\n", help}},
      {"an option given twice", {"--name", "a.mp3", "-n", "b.mp3", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: --name is given twice; give it once.\n", help}},
      {"an option without its value", {"{dir}/t.mp3", "--description"}, nothing, 1,
       {"zagruzchik-send: --description needs a value: --description TEXT.\n", help}},
      {"a flag with a value", {"--keep-going=yes", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: --keep-going takes no value.\n", help}},
      {"an unknown format", {"--list", "--format", "xml"}, nothing, 1,
       {"zagruzchik-send: --format takes text or json, not \"xml\".\n"}},
      {"empty --name", {"--name", "", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: The name is empty; give one with --name.\n"}},
      {"FILE without a file name", {"{dir}/"}, nothing, 1,
       {"has no file name to announce; give one with --name.\n"}},
      {"--list with FILE", {"--list", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: --list only lists the converters; give no FILE with it.\n"}},
      {"--list with --keep-going", {"-k", "--list"}, nothing, 1,
       {"zagruzchik-send: --keep-going has no use with --list, which sends nothing.\n"}},
      {"file of 2 GiB", {"{dir}/large.mp3"}, nothing, 1,
       {"zagruzchik-send: The file is too large to send: it has 2147483648 bytes"}},
      {"one of the files cannot be sent", {"{dir}/t.mp3", "{dir}/large.mp3", "{dir}/no.mp3"}, nothing, 1,
       {"large.mp3: The file is too large to send", "no.mp3: File not found.\n",
        "zagruzchik-send: Nothing was sent: 2 of 3 files cannot be sent.\n"
        "zagruzchik-send: --keep-going sends the others all the same.\n"}},
      {"--keep-going, and no file can be sent", {"-k", "{dir}/no.mp3", "{dir}/large.mp3"}, nothing, 1,
       {"zagruzchik-send: Nothing was sent: 2 of 2 files cannot be sent.\n"}},
      {"file shrinking while it is sent", {"{dir}/shrinks.mp3"},
       [&] {
         // Cuts the file to 100 bytes during the first data write; with a 98304-byte file (3
         // blocks), the expected message shows the program stopped after the first 32768 bytes,
         // one block.
         fake::on_write = [&](size_t index) {
           if (index == kFirstDataWrite) std::filesystem::resize_file(shrinking, 100);
         };
       },
       1, {"zagruzchik-send: The file changed while it was being sent: it ended after 32768 of the announced 98304"},
       true},
      {"file growing while it is sent", {"{dir}/changes.mp3"}, change(true), 1,
       {"zagruzchik-send: The file changed while it was being sent: its size or time of modification is not what it "
        "was when the upload began, so the 98304 bytes the device received may not match the file. Send it again.\n"},
       true},
      {"file written over while it is sent", {"{dir}/changes.mp3"}, change(false), 1,
       {"zagruzchik-send: The file changed while it was being sent"}, true},
      {"device not found", {"{dir}/t.mp3"}, [] { fake::status["FT_OpenEx"] = FT_DEVICE_NOT_FOUND; }, 2,
       {"zagruzchik-send: Open_USB_Device_By_Device_Description - Device Not Found....\n", "--list",
        "--description"}},
      {"device by serial number not found", {"--serial", "A5XK3RJT", "{dir}/t.mp3"},
       [] { fake::status["FT_OpenEx"] = FT_DEVICE_NOT_FOUND; }, 2,
       {"zagruzchik-send: Open_USB_Device_By_Serial_Number - Device Not Found....\n",
        "zagruzchik-send: Is the converter with that serial number plugged in and\n", "'zagruzchik-send --list'"}},
      {"empty serial number", {"--serial=", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: The serial number is empty.\n"
        "zagruzchik-send: 'zagruzchik-send --list' shows those of the converters attached.\n"}},
      {"empty description, as --serial=", {"--description=", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: The description is empty.\n"
        "zagruzchik-send: 'zagruzchik-send --list' shows those of the converters attached.\n"}},
      {"empty description", {"-d", "", "{dir}/t.mp3"}, nothing, 1, {"zagruzchik-send: The description is empty.\n"}},
      {"serial number longer than the driver takes", {"-s", std::string(50, 'S'), "{dir}/t.mp3"}, nothing, 1,
       {"The serial number " + std::string(50, 'S') + " is 50 characters long; the driver takes at most 49"}},
      {"the same serial number twice", {"-s", "A1", "-s", "A1", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: --serial A1 is given twice.\n"}},
      {"the same serial number twice, once escaped", {"-s", "A\\x09", "-s", "A\t", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: --serial A\\x09 is given twice.\n"}},
      {"a backslash in --serial that starts no escape", {"-s", "A5\\q", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: --serial \"A5\\q\": a backslash starts one of the escapes that --list prints (\\x09, "
        "\\u202e);\nzagruzchik-send: write a backslash itself as \\\\.\n"}},
      {"a backslash in --description that starts no escape", {"-d", "USB\\", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: --description \"USB\\\":"}},
      {"--name with several files", {"--name", "x.mp3", "{dir}/t.mp3", "{dir}/t.mp3"}, nothing, 1,
       {"--name gives the name of one file"}},
      {"--output with several files", {"-o", "{dir}/s.bin", "{dir}/t.mp3", "{dir}/large.mp3"}, nothing, 1,
       {"--output takes the stream of one file"}},
      {"--output with --serial", {"-o", "{dir}/s.bin", "-s", "A1", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: --serial has no use with --output, which opens no converter.\n"}},
      {"--all with --serial", {"--all", "-s", "A1", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: --all sends to every converter with the description, --serial to those given: give one "
        "of them.\n"}},
      {"--format json with --output -", {"--format", "json", "-o", "-", "{dir}/t.mp3"}, nothing, 1,
       {"zagruzchik-send: --format json writes its record to standard output, where --output - would write the "
        "stream: give --output a file, or leave out --format json.\n"}},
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
       {"zagruzchik-send: Invalid filename.\n", "zagruzchik-send: (writing {dir}/none/s.bin)\n",
        "zagruzchik-send: The folder \"{dir}/none\" was not found.\n"}},
  };
  // clang-format on
  const auto in_dir = [&](std::string text) {
    // Replaces every "{dir}" with the fixture's folder path, so arguments and expected messages
    // can name files in the temporary folder.
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.path().string());
    return text;
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake::Reset();
    // The script runs after fake::Reset(), so its forced statuses and hooks apply to this case
    // only.
    c.script();
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(in_dir(arg));
    // Converters are listed only once the arguments and the files are known to be good.
    int searches = 0;
    SendEnvironment environment = TestEnvironment();
    // Replaces device listing with a counter returning no devices, so the test can check that a
    // refused run never looked for converters.
    environment.find_devices = [&searches](bool) {
      ++searches;
      return std::vector<AttachedDevice>{};
    };
    const SendRun run = RunSend(args, environment);
    EXPECT_EQ(run.status, c.status);
    // Each text must appear exactly once: a message printed twice, for example by two failure
    // paths, fails the case just as a missing one does.
    for (const std::string& text : c.texts) EXPECT_EQ(Occurrences(run.err, in_dir(text)), 1u) << run.err;
    EXPECT_EQ(UnsafeIn(run.err), "");
    EXPECT_EQ(ForeignLineIn(run.err), "");
    EXPECT_EQ(run.out, "");
    // For the "device fails in the second block" case, status 3 means 32768 + 1000 = 33768 bytes
    // reached the device: a full first block, then the 1000 bytes the forced write reports before
    // its error.
    if (c.status <= 1 && !c.opens_device) {
      EXPECT_TRUE(fake::calls.empty());  // nothing was opened on USB
      EXPECT_EQ(searches, 0);
    }
  }
}

// Names that would forge a line, move the cursor, reorder the text or break its encoding,
// through every line the program prints about them.
const char* const kHostileNames[] = {
    "evil\n3 of 3 files were sent", "cr\rline", "esc\x1b[2J", "c1\xc2\x9b" "31m", "rlo\xe2\x80\xae" "3pm.exe",
    "<b>bold</b><br>", "bad\xff\xfe",
};

// Every kind of message that prints a file name, path or option is fed each hostile name. The name
// must then show only in its escaped, printable form, so that no line is forged and no control
// sequence reaches the terminal.
TEST_F(SendTest, HostileNamesAreEscapedWhereverTheyArePrinted) {
  const auto good = dir.Write("good.mp3", expected::Pattern(100));
  // Taken by value so that the name can be joined with ".mp3" and path parts.
  for (const std::string name : kHostileNames) {
    SCOPED_TRACE(Printable(name));
    const std::filesystem::path own = dir.path() / name;
    std::filesystem::create_directories(own);
    std::filesystem::create_directories(own / "a");
    std::filesystem::create_directories(own / "b");
    // Two files with the same name in folders a and b give the same name on the device, so the
    // same-name refusal has to print both paths.
    dir.Write(own / "a" / (name + ".mp3"), Bytes(10, 1));
    dir.Write(own / "b" / (name + ".mp3"), Bytes(10, 2));
    // A FIFO in the folder drives the "not a regular file" messages, for input and for --output
    // alike.
    const std::string fifo = (own / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A path that does not exist, used for the file-not-found and "(reading ...)" messages.
    const std::string missing = (own / (name + ".mp3")).string();
    struct Run {
      std::vector<std::string> args;
      // False only for --name, whose message prints just what the device gets of the name, not the
      // whole name.
      bool names_it;  // the whole name is in the text
    };
    const Run runs[] = {
        {{missing}, true},                                               // "(reading ...)"
        {{"-k", good.string(), missing}, true},                          // the file in front of its error
        {{(own / name / "x.mp3").string()}, true},                       // the folder not found
        {{fifo}, true},                                                  // not a regular file
        {{"-o", fifo, good.string()}, true},                             // not a regular file or a terminal
        {{"-o", (own / name / "s.bin").string(), good.string()}, true},  // "(writing ...)"
        {{(own / "a" / (name + ".mp3")).string(), (own / "b" / (name + ".mp3")).string()}, true},  // the same name
        {{"--name", "x" + name, good.string()}, false},                  // what the device gets of it
        {{"-s", name, "-s", name, good.string()}, true},                 // given twice
        {{"--" + name}, true},                                           // no such option
    };
    for (const Run& r : runs) {
      SCOPED_TRACE(Printable(r.args.front()));
      fake::Reset();
      const SendRun run = RunSend(r.args);
      EXPECT_NE(run.err, "");
      if (r.names_it) {
        // Printable(name) is the escaped form the program is expected to print.
        EXPECT_NE(run.err.find(Printable(name)), std::string::npos) << run.err;
      }
      EXPECT_EQ(UnsafeIn(run.err), "") << run.err;
      EXPECT_EQ(ForeignLineIn(run.err), "") << run.err;
    }
  }
}

// The lines that say what became of the files.
TEST_F(SendTest, WhatBecameOfTheFilesKeepsHostileNamesOnTheirLine) {
  // Calls the formatting functions directly, with a fixed plan and result, rather than running a
  // transfer, so each line's exact text can be checked.
  RunPlan plan;
  for (const std::string name : kHostileNames) {
    plan.files.push_back(name + ".mp3");
    plan.names.push_back(Utf8ToUtf16(name + ".mp3"));
  }
  // The output path itself holds a newline and kHostileNames[4], so the "to ..." part of a line
  // must be escaped as well.
  plan.output = std::string("out\n") + kHostileNames[4];
  RunResult result;
  result.status = 1;
  result.outcomes.resize(plan.files.size());
  // Going by the expected lines, outcome 0 prints as "Sent", and outcome 1, with 130 and 50 of
  // 100, prints as stopped after 50 of 100 bytes.
  result.outcomes[0] = {true, 0, 100, 100, 1.0};
  result.outcomes[1] = {true, 130, 50, 100, 1.0};
  // Outcomes 2 up to the second to last are marked with status 1, and the last keeps its default
  // value. The summary must count 1 of 7 files as sent and list the failures starting with the esc
  // name.
  for (size_t i = 2; i < plan.files.size() - 1; ++i) result.outcomes[i] = {true, 1, 0, 0, 0};
  std::vector<std::string> lines;
  for (size_t i = 0; i < 2; ++i) lines.push_back(OutcomeLine(plan, i, result.outcomes[i]));
  lines.push_back(RunSummary(plan, result));
  // The device name is the first eight characters of the file name: "evil", a newline, "3", a
  // space and "o". It is printed with the newline escaped as \x0a.
  EXPECT_EQ(lines[0].rfind("Sent \"evil\\x0a3 of 3 files were sent.mp3\" as \"evil\\x0a3 o\" to "
                           "out\\x0arlo\\u202e3pm.exe: ",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("Stopped \"cr\\x0dline.mp3\" after 50 of 100 bytes", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("1 of 7 files was sent; failed: \"esc\\x1b[2J.mp3\", ", 0), 0u) << lines[2];
  for (const std::string& line : lines) {
    EXPECT_EQ(UnsafeIn(line), "") << line;
    // Even after escaping, no line may hold a raw newline, so each outcome stays on its own line.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

// What is no regular file is refused before anything is opened on USB, without blocking
// and without taking anything from it; the input is never touched.
TEST_F(SendTest, RefusesInputsAndOutputsThatAreNoRegularFile) {
  // Each input or output that is not a regular file must be refused with status 1. That happens
  // before any driver call or device listing, with no blocking, and leaves the input file's bytes
  // unchanged.
  const Bytes data = expected::Pattern(kBlock + 3);
  const auto input = dir.Write("in.mp3", data);
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A symbolic link and a hard link to the input: used as --output, both must be recognised as the
  // file being sent.
  std::filesystem::create_symlink(input, dir.path() / "link.mp3");
  std::filesystem::create_hard_link(input, dir.path() / "hard.mp3");
  const std::string in = input.string();
  // Five bytes wait in a pipe put on standard input, so /dev/stdin is a pipe. The end of the test
  // checks that none of them were read.
  int fed[2];
  ASSERT_EQ(pipe(fed), 0);
  ASSERT_EQ(write(fed[1], "music", 5), 5);
  // Keeps the real standard input to put back after the cases.
  const int saved_stdin = dup(STDIN_FILENO);
  dup2(fed[0], STDIN_FILENO);  // as `cat f.mp3 | zagruzchik-send /dev/stdin`
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  const Case cases[] = {
      {{fifo.string()}, "fifo\" is not a regular file (a pipe).\n"},
      {{"-n", "x.mp3", "/dev/stdin"}, "\"/dev/stdin\" is not a regular file (a pipe).\n"},
      {{"/proc/self/status"}, "\"/proc/self/status\" is not a regular file (a file the system makes up"},
      {{"/dev/null"}, "\"/dev/null\" is not a regular file (a device).\n"},
      {{"-o", in, in}, "in.mp3\" is the file being sent; writing the stream there would destroy it.\n"},
      {{"-o", (dir.path() / "link.mp3").string(), in}, "is the file being sent"},
      {{"-o", (dir.path() / "hard.mp3").string(), in}, "is the file being sent"},
      {{"-o", fifo.string(), in}, "fifo\" is not a regular file or a terminal (a pipe).\n"},
      {{"-o", "/dev/null", in}, "\"/dev/null\" is not a regular file or a terminal (a device).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.args.front());
    fake::Reset();
    int searches = 0;
    SendEnvironment environment = TestEnvironment();
    environment.find_devices = [&searches](bool) {
      ++searches;
      return std::vector<AttachedDevice>{};
    };
    // Runs in another thread so a run that blocks, for example opening the FIFO, is detected after
    // 30 seconds instead of hanging the test.
    auto running = std::async(std::launch::async, [&] { return RunSend(c.args, environment); });
    if (running.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "blocks";
      // Opening the FIFO read-write without blocking gives a blocked open the other end it waits
      // for, so running.get() can return.
      close(open(fifo.c_str(), O_RDWR | O_NONBLOCK));  // lets a blocked open of the FIFO return
    }
    const SendRun run = running.get();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Occurrences(run.err, c.text), 1u) << run.err;
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_EQ(searches, 0);  // not even listed
    // Even when --output names the input, a link or a hard link to it, the input keeps its
    // original bytes.
    EXPECT_EQ(ReadBytes(input), data);
  }
  dup2(saved_stdin, STDIN_FILENO);
  close(saved_stdin);
  char left[8];
  // All five bytes are still in the pipe, so the program did not read /dev/stdin before refusing
  // it.
  EXPECT_EQ(read(fed[0], left, sizeof left), 5);  // the pipe was not read
  close(fed[0]);
  close(fed[1]);
}

// A read error in the middle of the file ends the stream as a file that shrank: the
// closing zero bytes go out, and the error is followed by what the device received.
TEST_F(SendTest, ReadErrorEndsTheStreamAndSaysWhatArrived) {
  const Bytes data = expected::Pattern(100000);
  const auto file = dir.Write("t.mp3", data);
  // A read error at the very start (offset 0) and one at offset 40000, partway through the second
  // block.
  for (const size_t at : {size_t{0}, size_t{40000}}) {
    SCOPED_TRACE(at);
    fake::Reset();
    // Makes reads of the file fail with EIO from the given offset; the failure lasts as long as
    // this object.
    const failing_calls::FailingReads failing(file, static_cast<int64_t>(at), EIO);
    const SendRun run = RunSend({file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zagruzchik-send: I/O error 5 (Input/output error).\n"
                       "zagruzchik-send: (reading " + file.string() + ")\n"
                       "zagruzchik-send: The device received an incomplete file: " + std::to_string(at) +
                           " of 100000 bytes, then the closing zero bytes.\n");
    // The third argument is the announced size: the header still says 100000 bytes, while only the
    // first at bytes of data go out before the trailer.
    EXPECT_EQ(fake::written, expected::Stream("t       ", Bytes(data.begin(), data.begin() + at), 100000));
    EXPECT_EQ(fake::calls.back().name, "FT_Close");
  }
}

// Standard output that cannot be written, on a full disk or closed when the program
// started, is an error whatever was to go there: the stream, the listing, the help.
TEST_F(SendTest, StandardOutputThatCannotBeWrittenIsAnError) {
  // The full-disk cases put /dev/full on the real standard output, whose writes fail with error
  // 28; the closed cases tell the program, through its environment, that standard output was
  // closed at start.
  const auto file = dir.Write("t.mp3", expected::Pattern(kBlock));
  const std::string full =
      "zagruzchik-send: I/O error 28 (No space left on device).\n"
      "zagruzchik-send: (writing standard output)\n";
  const std::string closed = "zagruzchik-send: Standard output is closed, so nothing could be written there.\n";
  struct Case {
    std::vector<std::string> args;
    // True: the environment reports standard output closed; false: file descriptor 1 is pointed at
    // /dev/full for this run.
    bool closed;  // else on /dev/full
    std::string err;
  };
  const Case cases[] = {
      {{"-o", "-", file.string()}, false, full},
      {{"-o", "-", file.string()},
       true,
       "zagruzchik-send: Standard output is closed; give --output a file to write the stream there.\n"},
      {{"--list", "--format=json"}, false, full},
      {{"--list"}, false, full},
      {{"--list"}, true, closed},
      {{"--help"}, false, full},
      {{"--version"}, true, closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.closed ? " closed" : " full"));
    fake::Reset();
    SendRun run;
    // RunSend captures standard output itself, so a closed output is simulated through the
    // environment flag instead.
    if (c.closed) {
      SendEnvironment environment = TestEnvironment();
      environment.closed_streams.output = true;
      run = RunSend(c.args, environment);
      EXPECT_EQ(run.out, "");
    } else {
      // SendMain is called directly so that the output goes to the real descriptor 1, now on
      // /dev/full; only standard error is captured.
      const int saved = dup(STDOUT_FILENO);
      const int disk = open("/dev/full", O_WRONLY);
      ASSERT_GE(disk, 0);
      // Flushes pending test output first, so it reaches the real standard output and is not lost
      // to /dev/full.
      std::fflush(stdout);
      dup2(disk, STDOUT_FILENO);
      close(disk);
      std::vector<const char*> argv{"zagruzchik-send"};
      for (const std::string& arg : c.args) argv.push_back(arg.c_str());
      argv.push_back(nullptr);
      // Captures everything written to standard error until Finish() returns it.
      send_run_detail::Redirected err(STDERR_FILENO);
      run.status = SendMain(static_cast<int>(argv.size() - 1), argv.data(), TestEnvironment());
      std::fflush(stderr);
      run.err = err.Finish();
      // The failed writes set stdout's error flag; clearing it before restoring the descriptor
      // keeps later output from looking failed.
      std::clearerr(stdout);
      dup2(saved, STDOUT_FILENO);
      close(saved);
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(fake::calls.empty());
  }
}

// One stop during a transfer: the signal raised, the block it comes in, whether a second signal
// comes during the trailer, and the expected exit status.
struct StopCase {
  int signal;
  // For example 3: the signal is raised during the write of the third data block, so three full
  // blocks reach the device.
  size_t stop_after_block;  // 1-based; 0: during the device's set-up
  // A second signal during the trailer must not cut the trailer short; the expected stream still
  // ends with it.
  bool second_during_trailer;
  int status;
};

TEST_F(SendTest, StopSignalCutsTheDataAfterTheBlockAndSendsTheTrailer) {
  const Bytes data = expected::Pattern(5 * kBlock + 100);
  const auto file = dir.Write("track03.mp3", data);
  const StopCase cases[] = {
      {SIGINT, 1, false, 130},
      {SIGINT, 3, true, 130},
      {SIGTERM, 2, false, 130},
      {SIGHUP, 2, false, 129},  // the terminal was closed
      {SIGINT, 0, false, 130},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal) + " at block " + std::to_string(c.stop_after_block));
    fake::Reset();
    // Before the first data block, the signal comes with the preamble.
    const size_t stop_write = c.stop_after_block == 0 ? 0 : kFirstDataWrite + c.stop_after_block - 1;
    // The trailer follows the last block sent; when stopped during set-up no block goes out, so
    // the trailer takes the index of the first data write.
    const size_t trailer_write = c.stop_after_block == 0 ? kFirstDataWrite : stop_write + 1;
    fake::on_write = [&](size_t index) {
      if (index == stop_write || (c.second_during_trailer && index == trailer_write)) std::raise(c.signal);
    };

    const SendRun run = RunSend({file.string()});

    EXPECT_EQ(run.status, c.status);
    // Only whole blocks up to the stop are expected; the header still announces the full 5 *
    // kBlock + 100 bytes.
    const Bytes sent(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.stop_after_block * kBlock));
    EXPECT_EQ(fake::written, expected::Stream("track03 ", sent, static_cast<uint32_t>(data.size())));
    EXPECT_EQ(fake::calls.back().name, "FT_Close");
  }
}

// Opening by serial number must pass the serial as text with the FT_OPEN_BY_SERIAL_NUMBER flag,
// and then run the same set-up and transfer as opening by description.
TEST_F(SendTest, SerialNumberOpensThatConverter) {
  const Bytes data = expected::Pattern(kBlock + 5);
  const auto file = dir.Write("t.mp3", data);
  const SendRun run = RunSend({"--serial", "A5XK3RJT", file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(fake::written, expected::Stream("t       ", data));
  ASSERT_FALSE(fake::calls.empty());
  EXPECT_EQ(fake::calls.front().text, "A5XK3RJT");
  EXPECT_EQ(fake::calls.front().args, std::vector<uint64_t>{FT_OPEN_BY_SERIAL_NUMBER});
  // kBlock + 5 bytes make two data blocks: five writes before the second FT_SetTimeouts, then one
  // write for the trailer, then FT_Close.
  EXPECT_EQ(fake::CallNames(), (std::vector<std::string>{"FT_OpenEx", "FT_ResetDevice", "FT_SetBaudRate",
                                                         "FT_SetTimeouts", "FT_Write", "FT_Write", "FT_Write",
                                                         "FT_Write", "FT_Write", "FT_SetTimeouts", "FT_Write",
                                                         "FT_Close"}));
}

// --serial and --description take a USB string in the form --list shows it.
TEST_F(SendTest, SerialNumberAndDescriptionAreTakenAsListShowsThem) {
  const auto file = dir.Write("t.mp3", expected::Pattern(10));
  const struct {
    std::vector<std::string> args;
    std::string opened;  // what the driver is asked to open
    uint64_t by;
  } cases[] = {
      {{"--serial", "x\\x09y"}, "x\ty", FT_OPEN_BY_SERIAL_NUMBER},
      {{"--serial", "x\\\\x09y"}, "x\\x09y", FT_OPEN_BY_SERIAL_NUMBER},
      {{"--serial", "x\\xffy"}, "x\xffy", FT_OPEN_BY_SERIAL_NUMBER},
      {{"--serial", "x\ty"}, "x\ty", FT_OPEN_BY_SERIAL_NUMBER},  // as a shell passes it
      {{"--description", "Odd \\\"\\\\\\u202e"}, "Odd \"\\\xe2\x80\xae", FT_OPEN_BY_DESCRIPTION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    fake::Reset();
    std::vector<std::string> args = c.args;
    args.push_back(file.string());
    EXPECT_EQ(RunSend(args).status, 0);
    ASSERT_FALSE(fake::calls.empty());
    EXPECT_EQ(fake::calls.front().text, c.opened);
    EXPECT_EQ(fake::calls.front().args, std::vector<uint64_t>{c.by});
  }
}

// Two attached converters share the default description and no serial was given. The run must stop
// with status 2, list both serial numbers, and make no driver call.
TEST_F(SendTest, SeveralConvertersWithTheDescriptionAndNoChoiceAreRefused) {
  const auto file = dir.Write("t.mp3", Bytes(10, 1));
  std::vector<AttachedDevice> attached(2);
  attached[0].description = attached[1].description = "USB <-> Serial";
  attached[0].serial = "A5XK3RJT";
  attached[1].serial = "FT9Z1Q0B";
  // TestEnvironment(attached) makes the device listing return these two converters.
  const SendRun run = RunSend({file.string()}, TestEnvironment(attached));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "zagruzchik-send: 2 converters have the description \"USB <-> Serial\": A5XK3RJT, FT9Z1Q0B.\n"
            "zagruzchik-send: Choose one with --serial SERIAL, or send to each of them at once with --all.\n");
  EXPECT_TRUE(fake::calls.empty());
}

// Several files: each one its own transfer, as Transmit once per file.
struct FilesCase {
  const char* what;
  std::vector<std::string> args;  // "alpha", "bravo", "charlie": the files below; "missing": none
  std::function<void()> script;
  int status;
  std::vector<std::string> streams;  // what reaches the device, in order: files' streams, or
                                     // "bravo/cut", bravo's cut after its first block
  std::vector<std::string> texts;    // each on standard error once
};

// Several files are sent one after another, each with its own open, transfer and close. A missing
// file refuses the whole run unless --keep-going is given. The exit status is the highest of the
// files' statuses, and a device that is not found ends the run.
TEST_F(SendTest, SeveralFilesAreSentInTurnUntilOneFails) {
  const std::map<std::string, Bytes> data = {
      {"alpha", expected::Pattern(300, 1)}, {"bravo", expected::Pattern(2 * kBlock + 1, 2)}, {"charlie", Bytes()}};
  std::map<std::string, Bytes> streams;
  std::map<std::string, std::string> paths = {{"missing", (dir.path() / "missing.mp3").string()}};
  for (const auto& [name, bytes] : data) {
    paths[name] = dir.Write(name + ".mp3", bytes).string();
    // Pads the name with three spaces and keeps eight characters: "alpha" gives "alpha   ",
    // "charlie" gives "charlie ".
    streams[name] = expected::Stream((name + "   ").substr(0, 8), bytes);
  }
  // bravo's stream up to the end of its first data block, as written when the forced error hits
  // its second block.
  streams["bravo/cut"] = Bytes(streams["bravo"].begin(), streams["bravo"].begin() + 256 + 8 + 4 + kBlock);
  const auto nothing = [] {};
  // clang-format off
  const FilesCase cases[] = {
      {"all three", {"alpha", "bravo", "charlie"}, nothing, 0, {"alpha", "bravo", "charlie"}, {}},
      {"the same file twice, allowed", {"--allow-same-name", "alpha", "alpha"}, nothing, 0, {"alpha", "alpha"}, {}},
      {"a missing file refuses the run before anything is sent", {"alpha", "missing", "charlie"}, nothing, 1, {},
       {"zagruzchik-send: " + paths["missing"] + ": File not found.\n",
        "zagruzchik-send: Nothing was sent: 1 of 3 files cannot be sent.\n"}},
      {"--keep-going goes on", {"--keep-going", "alpha", "missing", "charlie"}, nothing, 1, {"alpha", "charlie"},
       {"missing.mp3: File not found.\n"}},
      {"the highest status of them", {"-k", "bravo", "missing", "alpha"},
       [] { fake::writes[kFirstDataWrite + 1] = {FT_IO_ERROR, 0}; }, 3, {"bravo/cut", "alpha"},
       {"bravo.mp3: FT_Write - General IO Error...\n", "missing.mp3: File not found.\n"}},
      {"a device that is not found ends the run", {"alpha", "bravo"},
       [] { fake::status["FT_OpenEx"] = FT_DEVICE_NOT_FOUND; }, 2, {},
       {"alpha.mp3: Open_USB_Device_By_Device_Description - Device Not Found....\n"}},
  };
  // clang-format on
  for (const FilesCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake::Reset();
    c.script();
    std::vector<std::string> args;
    // Table keys such as "alpha" become the written file paths ("missing" becomes a path that does
    // not exist); any other argument, such as an option, passes through as it is.
    for (const std::string& arg : c.args) args.push_back(paths.count(arg) > 0 ? paths[arg] : arg);
    const SendRun run = RunSend(args);
    EXPECT_EQ(run.status, c.status);
    Bytes wanted;
    for (const std::string& stream : c.streams) wanted.insert(wanted.end(), streams[stream].begin(), streams[stream].end());
    EXPECT_EQ(fake::written, wanted);
    for (const std::string& text : c.texts) EXPECT_EQ(Occurrences(run.err, text), 1u) << run.err;
    if (c.texts.empty()) {
      EXPECT_EQ(run.err, "");
    }
    // The device is opened and closed again for each file it gets.
    const auto names = fake::CallNames();
    const auto count = [&](const char* name) { return std::count(names.begin(), names.end(), name); };
    // When the open fails (status 2) that device is never closed, so it has one FT_OpenEx more
    // than FT_Close.
    EXPECT_EQ(count("FT_OpenEx"), count("FT_Close") + (c.status == 2 ? 1 : 0));
    // One close for each stream that reached the device; a refused or missing file opens nothing.
    EXPECT_EQ(static_cast<size_t>(count("FT_Close")), c.streams.size());
  }
}

// A Ctrl-C (SIGINT) during a multi-file run ends the current file with its trailer, skips the
// files after it, and exits with 130, printing nothing to standard error.
TEST_F(SendTest, CtrlCEndsTheCurrentFileAndSkipsTheRest) {
  const Bytes a = expected::Pattern(kBlock, 1);
  const Bytes b = expected::Pattern(4 * kBlock, 2);
  const auto first = dir.Write("first.mp3", a);
  const auto second = dir.Write("second.mp3", b);
  const auto third = dir.Write("third.mp3", a);
  // The first file takes writes 0 to 4 (preamble, name, size, one block, trailer).
  struct Case {
    const char* what;
    // Index of the driver write, counted across the whole run, during which SIGINT is raised.
    size_t stop_write;
    size_t opened;          // files whose device was opened
    size_t second_blocks;   // the second file's blocks sent before its trailer
  };
  // Write indices go on from file to file. The first file used writes 0 to 4, so 5 +
  // kFirstDataWrite is the second file's first data block, and write 4 is the first file's
  // trailer.
  const Case cases[] = {
      {"in the second file's first block", 5 + kFirstDataWrite, 2, 1},
      {"in the first file's trailer: it is complete, the rest are not sent", 4, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::Reset();
    fake::on_write = [&](size_t index) {
      if (index == c.stop_write) std::raise(SIGINT);
    };
    const SendRun run = RunSend({first.string(), second.string(), third.string()});
    EXPECT_EQ(run.status, 130);
    // The first file always arrives complete; the second appears only when it was opened, cut
    // after its blocks but announcing its full size.
    Bytes wanted = expected::Stream("first   ", a);
    if (c.opened == 2) {
      const Bytes cut = expected::Stream("second  ", Bytes(b.begin(), b.begin() + c.second_blocks * kBlock),
                                         static_cast<uint32_t>(b.size()));
      wanted.insert(wanted.end(), cut.begin(), cut.end());
    }
    EXPECT_EQ(fake::written, wanted);
    const auto names = fake::CallNames();
    EXPECT_EQ(static_cast<size_t>(std::count(names.begin(), names.end(), "FT_OpenEx")), c.opened);
    EXPECT_EQ(names.back(), "FT_Close");
    EXPECT_EQ(run.err, "");
  }
}

// Files whose first eight characters, as the device gets them, are the same must be refused before
// any driver call. This holds across folders, for example two "track01.mp3", and for
// "concert_part1" and "concert_part2", which both give "concert_". With --allow-same-name they are
// sent.
TEST_F(SendTest, FilesWithTheSameNameOnTheDeviceAreRefused) {
  std::filesystem::create_directories(dir.path() / "one");
  std::filesystem::create_directories(dir.path() / "two");
  const auto a = dir.Write("one/track01.mp3", Bytes(10, 1));
  const auto b = dir.Write("two/track01.mp3", Bytes(20, 2));
  // Only the first eight characters reach the device.
  const auto c = dir.Write("one/concert_part1.mp3", Bytes(30, 3));
  const auto d = dir.Write("one/concert_part2.mp3", Bytes(40, 4));
  const auto e = dir.Write("one/Песня.mp3", Bytes(40, 4));
  struct Case {
    std::vector<std::string> files;
    std::string text;  // "" sends
  };
  // The first case puts the file "Песня.mp3" between the two track01 files, and only those two are
  // named. The last case sends, since its three device names differ.
  const Case cases[] = {
      {{a, e, b},
       "zagruzchik-send: The device would get the same name, \"track01 \", for \"" + a.string() + "\", \"" +
           b.string() + "\".\n"
           "zagruzchik-send: Rename the files, or give --allow-same-name to send them all the same.\n"},
      {{c, d}, "zagruzchik-send: The device would get the same name, \"concert_\", for \""},
      {{a, c, e}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.files.front());
    fake::Reset();
    const SendRun run = RunSend(k.files);
    EXPECT_EQ(run.status, k.text.empty() ? 0 : 1);
    // Checks that standard error starts with the expected text.
    EXPECT_EQ(run.err.rfind(k.text, 0), 0u) << run.err;
    if (k.text.empty()) continue;
    EXPECT_TRUE(fake::calls.empty());
    // The same files again with --allow-same-name in front must then send successfully.
    std::vector<std::string> allowed = k.files;
    allowed.insert(allowed.begin(), "--allow-same-name");
    fake::Reset();
    EXPECT_EQ(RunSend(allowed).status, 0);
  }
}

}  // namespace
