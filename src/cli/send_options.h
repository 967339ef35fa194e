// The command line: zagruzchik-send [options] FILE...
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class ListFormat { Text, Json };

struct SendOptions {
  std::vector<std::string> files;     // as given (UTF-8), in order
  std::optional<std::string> name;    // as given (UTF-8); unset: the file-name part of the file
  std::string description;            // the USB description of the device to open
  bool description_given = false;     // --description was on the command line
  std::vector<std::string> serials;   // --serial, in order; empty: chosen by the description
  bool all = false;                   // every attached converter with the description
  std::optional<std::string> output;  // a file, or "-" for standard output, instead of the device
  bool keep_going = false;            // go on with the next file after a failure
  bool allow_same_name = false;       // send files whose name fields are equal
  bool list = false;
  ListFormat format = ListFormat::Text;
  bool quiet = false;
  bool verbose = false;  // the driver's diagnostics too
};

struct ParsedCommandLine {
  std::optional<SendOptions> options;  // unset: the program ends with exit_status
  int exit_status = 0;
  std::string output;  // for --help and --version: the text for standard output
  std::string error;   // for arguments refused: why, lines apart by "\n", escaped
};

// Parses argv (UTF-8) and prints nothing. For --help, --version and arguments that are
// refused, options is unset and exit_status says how to end after output or error.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
