// zagruzchik-send with standard error on a terminal: the progress line and the final line.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "expected_stream.h"
#include "ftd2xx_double.h"
#include "run_send.h"
#include "temp_dir.h"

namespace {

namespace fake = ftd2xx_double;

struct TerminalRun {
  int status = -1;
  std::string screen;  // every byte the program wrote to the terminal
};

// Runs SendMain in a child whose standard streams are an 80-column pseudo-terminal.
TerminalRun RunOnTerminal(std::vector<std::string> args) {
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
    _exit(SendMain(static_cast<int>(args.size()), argv.data(), TestEnvironment()));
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
  const std::string missing = (dir.path() / "b.mp3").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> parts;  // in this order on the screen
  };
  const Case cases[] = {
      {{"-k", a.string(), missing, c.string()},
       1,
       {"\r1/3 [", "\r\033[KSent \"" + a.string() + "\" as \"a       \": 40,000 bytes in ",
        "zagruzchik-send: " + missing + ": File not found.\r\n", "\r3/3 [", "Sent \"" + c.string() + "\"",
        "\r\n2 of 3 files were sent; failed: \"" + missing + "\".\r\n"}},
      {{a.string(), missing, c.string()},
       1,
       {"Sent \"" + a.string(), "File not found.",
        "1 of 3 files was sent; failed: \"" + missing + "\"; not sent: \"" + c.string() +
            "\".\r\nThe files after a failure are not sent; --keep-going sends them all the same.\r\n"}},
      {{a.string(), c.string()}, 0, {"\r1/2 [", "\r2/2 [", "\r\nBoth files were sent.\r\n"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args.size());
    fake::Reset();
    const TerminalRun run = RunOnTerminal(k.args);
    EXPECT_EQ(run.status, k.status);
    size_t at = 0;
    for (const std::string& part : k.parts) {
      at = run.screen.find(part, at);
      ASSERT_NE(at, std::string::npos) << part << "\n" << run.screen;
    }
  }
}

}  // namespace
