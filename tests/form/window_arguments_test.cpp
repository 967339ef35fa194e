// The window programs' command line, without a toolkit.
#include "window_arguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The window program's command line: FILEs, or --help and --version as a program answers them.
TEST(WindowArguments, FileHelpVersionAndUnknownOptions) {
  using Action = WindowArguments::Action;
  struct Case {
    std::vector<std::filesystem::path> arguments;
    bool long_options_only;
    Action action;
    std::vector<std::filesystem::path> files;
    std::string option;
  };
  const Case cases[] = {
      {{}, false, Action::Open, {}, ""},
      {{"a.mp3"}, false, Action::Open, {"a.mp3"}, ""},
      {{"b.mp3", "a.mp3", "b.mp3"}, false, Action::Open, {"b.mp3", "a.mp3", "b.mp3"}, ""},  // as given
      {{"--help"}, false, Action::Help, {}, ""},
      {{"a.mp3", "--version"}, false, Action::Version, {"a.mp3"}, ""},
      {{"--version", "--help"}, false, Action::Version, {}, ""},
      {{"a.mp3", "--", "--help", "-"}, false, Action::Open, {"a.mp3", "--help", "-"}, ""},
      {{"-"}, false, Action::Open, {"-"}, ""},
      {{"--bogus", "--help"}, false, Action::UnknownOption, {}, "--bogus"},
      {{"-x"}, false, Action::UnknownOption, {}, "-x"},
      // Before the toolkit has taken out its own options, only long ones are looked at.
      {{"-platform", "offscreen", "--help"}, true, Action::Help, {}, ""},
      {{"-style", "--bogus"}, true, Action::UnknownOption, {}, "--bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "none" : c.arguments.front().string());
    const WindowArguments parsed = ParseWindowArguments(c.arguments, c.long_options_only);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.files, c.files);
    EXPECT_EQ(parsed.option, c.option);
  }
  EXPECT_EQ(UnknownOptionText("zagruzchik", "--a\x1b"),
            "Unknown option \"--a\\x1b\"; 'zagruzchik --help' shows the usage");
  EXPECT_EQ(WindowUsageText("Zagruzchik.exe", "zagruzchik-send.exe").rfind("Usage: Zagruzchik.exe [FILE]...\n", 0), 0u);
}

}  // namespace
