// The command line: zagruzchik-send [options] FILE.
#pragma once

#include <optional>
#include <string>

struct SendOptions {
  std::string file;
  std::optional<std::string> name;    // as given (UTF-8); unset: the file-name part of file
  std::string description;            // the USB description of the device to open
  std::optional<std::string> output;  // a file, or "-" for standard output, instead of the device
  bool list = false;
  bool quiet = false;
};

struct ParsedCommandLine {
  std::optional<SendOptions> options;  // unset: the program ends with exit_status
  int exit_status = 0;
};

// Parses argv. --help and --version print on standard output; a bad argument is said on
// standard error. Either way options is unset and exit_status says how to end.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
