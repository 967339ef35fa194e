/*
 * Parses the window program's arguments into WindowArguments and builds the texts for --help,
 * --version and an unknown option.
 */
#include "window_arguments.h"

#include "file_layer.h"
#include "printable_text.h"
#include "transfer.h"

WindowArguments ParseWindowArguments(const std::vector<std::filesystem::path>& arguments, bool long_options_only) {
  WindowArguments parsed;
  bool options_end = false;
  for (const std::filesystem::path& argument : arguments) {
    const std::string text = PathText(argument);
    // "-" alone is a file. In long-only mode, "-platform" fails the test because its second
    // character is not '-', and it is not taken as a file either.
    const bool option = !options_end && text.size() > 1 && text[0] == '-' && (!long_options_only || text[1] == '-');
    if (!option) {
      if (!long_options_only) parsed.files.push_back(argument);
      continue;
    }
    // Every later argument is a file. In long-only mode, later arguments are skipped entirely, so
    // a "--help" after "--" is ignored.
    if (text == "--") {
      options_end = true;
    } else if (text == "--help") {
      parsed.action = WindowArguments::Action::Help;
      return parsed;
    } else if (text == "--version") {
      parsed.action = WindowArguments::Action::Version;
      return parsed;
    } else {
      // Short options such as "-x" end up here too. Files taken before this one stay in
      // parsed.files.
      parsed.action = WindowArguments::Action::UnknownOption;
      parsed.option = text;
      return parsed;
    }
  }
  return parsed;
}

std::string WindowUsageText(const std::string& program, const std::string& sender) {
  return "Usage: " + program + " [FILE]...\n"
         "Opens the window that sends a file, normally an MP3 track, to the device behind the\n"
         "FTDI USB-serial converter \"" +
         std::string(kDeviceDescription) + "\". The FILEs are chosen at start, as with File; a\n"
         "folder stands for its .mp3 files.\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n" +
         sender + " sends files without the window, from a terminal or a script.";
}

// ZAGRUZCHIK_VERSION has to expand to a string literal, because it is joined to " " at compile
// time.
std::string WindowVersionText(const std::string& program) { return program + " " ZAGRUZCHIK_VERSION; }

std::string UnknownOptionText(const std::string& program, const std::string& option) {
  return "Unknown option " + Quoted(option) + "; '" + program + " --help' shows the usage";
}
