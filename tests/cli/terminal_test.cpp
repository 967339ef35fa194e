// zagruzchik-send with standard error on a terminal: the progress line and the final line.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>

#include "expected_stream.h"
#include "ftd2xx_double.h"
#include "printed_text.h"
#include "run_send.h"
#include "temp_dir.h"

namespace {

namespace fake = ftd2xx_double;

struct TerminalRun {
  int status = -1;
  std::string screen;  // every byte the program wrote to the terminal
};

// Runs SendMain in a child whose standard streams are an 80-column pseudo-terminal.
TerminalRun RunOnTerminal(std::vector<std::string> args, const std::vector<AttachedDevice>& attached = {}) {
  args.insert(args.begin(), "zagruzchik-send");
  winsize size = {};
  size.ws_col = 80;
  size.ws_row = 24;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    _exit(SendMain(static_cast<int>(args.size()), argv.data(), TestEnvironment(attached)));
  }
  TerminalRun run;
  if (child < 0) return run;
  char chunk[4096];
  ssize_t n;
  // The read fails with EIO once the child has closed its side.
  while ((n = ::read(master, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) run.screen.append(chunk, static_cast<size_t>(n));
  }
  ::close(master);
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return run;
}

TEST(Terminal, DrawsOneLinePerBlockAndSaysWhatWasSent) {
  TempDir dir;
  const auto file = dir.Write("track04.mp3", expected::Pattern(4 * 32768));
  fake::Reset();
  // Slow enough data writes for a rate and a time left to show.
  for (size_t index = 3; index < 7; ++index) fake::writes[index].delay = std::chrono::milliseconds(60);

  const TerminalRun run = RunOnTerminal({file.string()});

  EXPECT_EQ(run.status, 0);
  const std::string& screen = run.screen;
  EXPECT_NE(screen.find("]  25%  32.0 of 128.0 KiB"), std::string::npos) << screen;
  EXPECT_NE(screen.find("KiB/s  0:0"), std::string::npos) << screen;
  EXPECT_NE(screen.find("100%  128.0 of 128.0 KiB"), std::string::npos) << screen;
  const std::string final_line = "\r\033[KSent \"" + file.string() + "\" as \"track04 \": 131,072 bytes in ";
  EXPECT_NE(screen.find(final_line), std::string::npos) << screen;
  // Every redrawn line fits the 80 columns, or the terminal would wrap it, and its bar
  // keeps one width.
  std::set<size_t> bar_ends;
  for (size_t at = screen.find("\r["); at != std::string::npos; at = screen.find("\r[", at + 1)) {
    const size_t end = screen.find_first_of("\r\n\033", at + 1);
    EXPECT_LT((end == std::string::npos ? screen.size() : end) - at - 1, 80u);
    bar_ends.insert(screen.find(']', at) - at);
  }
  EXPECT_EQ(bar_ends.size(), 1u) << screen;
}

TEST(Terminal, QuietPrintsNothingButErrors) {
  TempDir dir;
  const auto file = dir.Write("track05.mp3", expected::Pattern(40000));
  fake::Reset();
  EXPECT_EQ(RunOnTerminal({"--quiet", file.string()}).screen, "");

  fake::Reset();
  fake::status["FT_OpenEx"] = FT_DEVICE_NOT_FOUND;
  const TerminalRun failed = RunOnTerminal({"-q", file.string()});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.screen.rfind("zagruzchik-send: Open_USB_Device_By_Device_Description - Device Not Found....\r\n", 0),
            0u)
      << failed.screen;
}

TEST(Terminal, SeveralFilesOneLineEachAndASummary) {
  TempDir dir;
  const auto a = dir.Write("a.mp3", expected::Pattern(40000, 1));
  const auto c = dir.Write("c.mp3", expected::Pattern(100, 3));
  const auto d = dir.Write("d.mp3", expected::Pattern(100, 4));
  const std::string missing = (dir.path() / "b.mp3").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> parts;  // in this order on the screen
    std::function<void()> script = [] {};
  };
  const Case cases[] = {
      // A file that cannot be sent is said before anything is.
      {{"-k", a.string(), missing, c.string()},
       1,
       {"zagruzchik-send: " + missing + ": File not found.\r\n", "\r1/3 [",
        "\r\033[KSent \"" + a.string() + "\" as \"a       \": 40,000 bytes in ", "\r3/3 [",
        "Sent \"" + c.string() + "\"", "\r\n2 of 3 files were sent; failed: \"" + missing + "\".\r\n"}},
      {{a.string(), missing, c.string()},
       1,
       {"zagruzchik-send: " + missing + ": File not found.\r\n",
        "zagruzchik-send: Nothing was sent: 1 of 3 files cannot be sent.\r\n"}},
      {{a.string(), c.string(), d.string()},
       3,
       {"Sent \"" + a.string(), "zagruzchik-send: " + c.string() + ": FT_Write - General IO Error...\r\n",
        "1 of 3 files was sent; failed: \"" + c.string() + "\"; not sent: \"" + d.string() +
            "\".\r\nThe files after a failure are not sent; --keep-going sends them all the same.\r\n"},
       // The first file takes writes 0 to 5 (two blocks); the second's first block fails.
       [] { fake::writes[9] = {FT_IO_ERROR, 0}; }},
      {{a.string(), c.string()}, 0, {"\r1/2 [", "\r2/2 [", "\r\nBoth files were sent.\r\n"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args.size());
    fake::Reset();
    k.script();
    const TerminalRun run = RunOnTerminal(k.args);
    EXPECT_EQ(run.status, k.status);
    size_t at = 0;
    for (const std::string& part : k.parts) {
      at = run.screen.find(part, at);
      ASSERT_NE(at, std::string::npos) << part << "\n" << run.screen;
    }
  }
}

// What a terminal shows of the screen's text: the redraws taken out, each redrawn line a line.
std::string Shown(std::string screen) {
  for (const char* sequence : {"\033[K", "\033[J", "\033[2A", "\033[3A", "\r\n"}) {
    for (size_t at; (at = screen.find(sequence)) != std::string::npos;) {
      screen.replace(at, std::string(sequence).size(), std::string(sequence) == "\r\n" ? "\n" : "");
    }
  }
  std::replace(screen.begin(), screen.end(), '\r', '\n');
  return screen;
}

// Names (and a serial number) that would forge a line of their own or act on the terminal,
// through the lines of one converter and of several at once.
TEST(Terminal, HostileNamesStayOnTheirLines) {
  TempDir dir;
  const auto forged = dir.Write("evil\n3 of 3 files were sent.mp3", expected::Pattern(40000, 1));
  const auto reordered = dir.Write("rlo\xe2\x80\xae" "3pm.mp3", expected::Pattern(100, 2));
  const std::string missing = (dir.path() / "esc\x1b[2J.mp3").string();
  std::vector<AttachedDevice> two(2);
  two[0].description = two[1].description = "USB <-> Serial";
  two[0].serial = "A1";
  two[1].serial = "B\x1b]2;x\x07";
  struct Case {
    const char* what;
    std::vector<std::string> choice;
    std::vector<AttachedDevice> attached;
    std::vector<std::string> parts;  // each on the screen
  };
  const Case cases[] = {
      {"one converter", {}, {}, {"Sent \"" + Printable(forged.string()) + "\" as \"evil\\x0a3 o\": 40,000 bytes in "}},
      {"two at once",
       {"--all"},
       two,
       {"zagruzchik-send: B\\x1b]2;x\\x07: " + Printable(forged.string()) + ": FT_Write - General IO Error...\n",
        "\nB\\x1b]2;x\\x07  1 of 3 files was sent; failed: \"/",
        "\n0 of 2 converters got everything; not A1 (exit status 3), B\\x1b]2;x\\x07 (exit status 3).\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::Reset();
    // With two at once, each converter's first block fails.
    if (!c.choice.empty()) fake::thread_writes[expected::kFirstDataWrite] = {FT_IO_ERROR, 0};
    std::vector<std::string> args = c.choice;
    args.insert(args.end(), {"-k", forged.string(), missing, reordered.string()});
    const TerminalRun run = RunOnTerminal(args, c.attached);
    const std::string shown = Shown(run.screen);
    EXPECT_NE(shown.find("zagruzchik-send: " + Printable(missing) + ": File not found.\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("rlo\\u202e3pm.mp3"), std::string::npos) << shown;
    for (const std::string& part : c.parts) EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
    EXPECT_EQ(UnsafeIn(shown), "") << shown;
    EXPECT_EQ(shown.find("\n3 of 3 files were sent"), std::string::npos) << shown;
  }
}

// --all with a converter that may not be opened: the others get the file, the one left out
// is named with why, the summary counts it and the run ends with status 2.
TEST(Terminal, AConverterLeftOutByAllIsSaidAndCounted) {
  TempDir dir;
  const auto file = dir.Write("a.mp3", expected::Pattern(1000));
  AttachedDevice converter;
  converter.description = "USB <-> Serial";
  AttachedDevice unreadable;
  unreadable.bus = 1;
  unreadable.address = 9;
  unreadable.access = DeviceAccess::NoPermission;
  std::vector<AttachedDevice> three(3, converter), two(2, converter);
  three[0].serial = two[0].serial = "A1";
  three[1] = two[1] = unreadable;
  three[2].serial = "B2";
  const std::string left_out =
      "zagruzchik-send: --all: the converter at bus 1 address 9 gets nothing: this user may not open it, so whether it "
      "has the description \"USB <-> Serial\" is not known.\r\n";
  struct Case {
    std::vector<AttachedDevice> attached;
    std::string summary;
  };
  const Case cases[] = {
      {three, "2 of 3 converters got everything; not the converter at bus 1 address 9 (not opened).\r\n"},
      {two, "1 of 2 converters got everything; not the converter at bus 1 address 9 (not opened).\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attached.size());
    fake::Reset();
    const TerminalRun run = RunOnTerminal({"--all", file.string()}, c.attached);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.screen.rfind(left_out, 0), 0u) << run.screen;
    EXPECT_NE(run.screen.find("A1  Sent \"" + file.string()), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(c.summary), std::string::npos) << run.screen;
  }
}

}  // namespace
