// The window program's command line: the files to choose at start, or --help or --version,
// answered as a program does. The toolkit-free part; each front end prints or shows it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct WindowArguments {
  enum class Action { Open, Help, Version, UnknownOption };
  Action action = Action::Open;
  // The FILEs given, in order: chosen at start as with File.
  std::vector<std::filesystem::path> files;
  // The option that is not known (UTF-8), for UnknownOption.
  std::string option;
};

// arguments: those after the program's name. Before "--", an argument that starts with "-"
// (but "-" itself) is an option. With long_options_only only those that start with "--"
// are looked at and no FILE is taken: the rest is for a toolkit that takes out its own
// options later ("-platform offscreen"), and for a second parse after it. The first of
// --help and --version wins; an unknown option ends the parse.
WindowArguments ParseWindowArguments(const std::vector<std::filesystem::path>& arguments, bool long_options_only);

// The answers to --help and --version, lines apart by "\n", without a final one. program: the
// window program's file name ("zagruzchik", "Zagruzchik.exe"), sender the command line's.
std::string WindowUsageText(const std::string& program, const std::string& sender);
std::string WindowVersionText(const std::string& program);
// What to say about the unknown option, without a final full stop: the option escaped, and
// where the usage is.
std::string UnknownOptionText(const std::string& program, const std::string& option);
