/*
 * Turns argv into SendOptions using CLI11, and prints nothing. The arguments first pass through
 * WithEmptyValuesSplit, so that "--opt=" gives an empty value. CLI11 then parses into SendOptions
 * fields and into locals for the single-value options. After parsing, the code checks what CLI11
 * leaves: unknown options, single-value options given more than once, the format word, escaped USB
 * strings, and which options go together (Check). Every refusal, whether a CLI::ParseError or an
 * ArgumentError, ends in ParsedCommandLine.error with the files-or-arguments status, while --help
 * and --version come back through CLI::Success as text for standard output.
 */
#include "send_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "console.h"
#include "exit_status.h"
#include "printable_text.h"
#include "sender_platform.h"
#include "transfer.h"

namespace {

constexpr const char* kProgram = "zagruzchik-send";

// The text after the options in --help: a fixed start, the platform's footer_tail, an example for
// jq, and the exit statuses last.
std::string Footer() {
  return std::string(
             "Without --output the stream goes to the FTDI USB-serial converter with the\n"
             "given description (or serial number) at 921,600 baud. Several files are sent\n"
             "one after the other, each as its own stream") +
         kSenderPlatform.footer_tail +
         "For scripts, --format json prints on standard output a JSON object a line for\n"
         "each file on each converter, with what reached it and its SHA-256; this prints\n"
         "the converters that did not get everything:\n"
         "  " + kProgram + " --all --format json *.mp3 | jq -r 'select(.result != \"sent\") | .serial'\n\n" +
         ExitStatusHelp();
}

// CLI11's layout, with a usage line for each form and without the constraints after
// each option (the texts say them).
class HelpFormatter : public CLI::Formatter {
 public:
  // The column that option names are padded to in --help.
  HelpFormatter() { column_width(26); }
  // The program's two forms of use stand in place of CLI11's generated usage line.
  std::string make_usage(const CLI::App*, std::string) const override {
    return std::string("Usage: ") + kProgram + " [OPTIONS] FILE...\n" + "   or: " + kProgram +
           " --list [--description TEXT] [--format json]\n";
  }
  // Only the type name follows an option, for example "--name TEXT". Flags (which have no type
  // name) and FILE get nothing, and the constraint text CLI11 would add is dropped.
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_name().empty() || option->get_positional() ? "" : " " + option->get_type_name();
  }
};

// "--name=" means an empty value; CLI11 would take the next argument as the value instead.
std::vector<std::string> WithEmptyValuesSplit(int argc, const char* const* argv) {
  std::vector<std::string> split;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    // For example, "--name=" becomes "--name" followed by "". i > 0 skips the program name, size >
    // 3 leaves "--=" as it is, and "--name=x" does not end in '=', so it is kept whole.
    const bool empty_long_value = i > 0 && arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '=';
    split.push_back(empty_long_value ? arg.substr(0, arg.size() - 1) : arg);
    if (empty_long_value) split.emplace_back();
  }
  return split;
}

// An argument that cannot be taken, with the program's own text.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Times(2) is "twice"; Times(3) is "3 times".
std::string Times(size_t count) { return count == 2 ? "twice" : std::to_string(count) + " times"; }

// What the parser leaves to the program: which options go together, and each refusal's text.
void Check(const SendOptions& options) {
  const bool serial_given = !options.serials.empty();
  // --list takes no files and none of the options that only sending uses; --description, --format,
  // --quiet and --verbose are not refused here.
  if (options.list) {
    if (!options.files.empty()) throw ArgumentError("--list only lists the converters; give no FILE with it.");
    const std::pair<bool, const char*> sending[] = {
        {options.name.has_value(), "--name"}, {options.output.has_value(), "--output"},
        {serial_given, "--serial"},           {options.all, "--all"},
        {options.keep_going, "--keep-going"}, {options.allow_same_name, "--allow-same-name"}};
    for (const auto& [is_given, option] : sending) {
      if (is_given) throw ArgumentError(std::string(option) + " has no use with --list, which sends nothing.");
    }
    return;
  }
  // Both would write to standard output, so the two together are refused before any other check.
  if (options.format == ListFormat::Json && options.output && *options.output == "-") {
    throw ArgumentError(
        "--format json writes its record to standard output, where --output - would write the stream: give "
        "--output a file, or leave out --format json.");
  }
  if (options.files.empty()) {
    throw ArgumentError("Give the files to send: zagruzchik-send [OPTIONS] FILE...");
  }
  if (options.name && options.files.size() > 1) {
    throw ArgumentError("--name gives the name of one file; with several files each is announced under its own name.");
  }
  // --output replaces the converter, so every option that chooses one is refused with it.
  if (options.output) {
    if (options.files.size() > 1) throw ArgumentError("--output takes the stream of one file; give one FILE with it.");
    const std::pair<bool, const char*> choosing[] = {
        {options.description_given, "--description"}, {serial_given, "--serial"}, {options.all, "--all"}};
    for (const auto& [is_given, option] : choosing) {
      if (is_given) {
        throw ArgumentError(std::string(option) + " has no use with --output, which opens no converter.");
      }
    }
  }
  if (options.all && serial_given) {
    throw ArgumentError(
        "--all sends to every converter with the description, --serial to those given: give one of them.");
  }
  // Serials are compared after TakenBack has undone their escapes, so two spellings of the same
  // string count as given twice.
  std::set<std::string> serials;
  for (const std::string& serial : options.serials) {
    if (!serials.insert(serial).second) {
      throw ArgumentError("--serial " + PrintableUsbString(serial) + " is given twice.");
    }
  }
}

// A USB string given as --list prints it (a backslash as \\, a tab as \x09), as the device has it.
std::string TakenBack(const std::string& option, const std::string& given) {
  // UsbStringFromPrintable gives nothing when a backslash does not start one of the escapes it
  // knows; the refusal then says how to write a backslash.
  if (std::optional<std::string> string = UsbStringFromPrintable(given)) return *string;
  throw ArgumentError(option + " " + Quoted(given) +
                      ": a backslash starts one of the escapes that --list prints (\\x09, \\u202e);\n"
                      "write a backslash itself as \\\\.");
}

// The parser's own refusal said in the program's words where it is one of those expected.
std::string ParserErrorText(const CLI::App& app, const CLI::ParseError& error) {
  // Only CLI::ArgumentMismatch is reworded, by matching the start of CLI11's message; every other
  // error is made printable and ends with a period.
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    for (const CLI::Option* option : app.get_options()) {
      const std::string name = option->get_name();
      if (name.empty()) continue;
      // A value missing: "--name: 1 required TEXT missing".
      if (what.rfind(name + ": ", 0) == 0 && !option->get_type_name().empty()) {
        return name + " needs a value: " + name + " " + option->get_type_name() + ".";
      }
      // A value given to a flag: "quiet was given a disallowed flag override".
      for (const std::string& long_name : option->get_lnames()) {
        if (what.rfind(long_name + " was given", 0) == 0) return name + " takes no value.";
      }
    }
  }
  return Printable(what) + ".";
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  SendOptions options;
  // The default is set before parsing, so CLI11 overwrites it only when --description is given.
  options.description = kDeviceDescription;
  std::string name;
  std::string output;
  std::string format = "text";

  CLI::App app(
      "Sends each FILE to the device behind an FTDI USB-serial converter: a preamble,\n"
      "an eight-byte name, the file's length, the file and 16,384 zero bytes.",
      kProgram);
  app.footer(Footer());
  app.set_version_flag("-V,--version", std::string(kProgram) + " " ZAGRUZCHIK_VERSION, "Print the version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.formatter(std::make_shared<HelpFormatter>());

  app.add_option("FILE", options.files, "The files to send, in this order");
  CLI::Option* name_option = app.add_option("-n,--name", name,
                                            "The name announced to the device (default: FILE's\n"
                                            "name without its folder); up to four characters\n"
                                            "before its end it gives the eight-byte name field;\n"
                                            "for one FILE only");
  CLI::Option* description = app.add_option("-d,--description", options.description,
                                            "The USB description of the converter to open,\n"
                                            "as --list shows it (default: \"" +
                                                std::string(kDeviceDescription) + "\")");
  CLI::Option* serial = app.add_option("-s,--serial", options.serials,
                                       "The USB serial number of the converter to open,\n"
                                       "as --list shows it (a backslash as \\\\); with\n"
                                       "--description both must match. Given more than\n"
                                       "once, each of those converters gets the files at\n"
                                       "the same time");
  // Each --serial takes exactly one value, and every occurrence is kept in order.
  serial->allow_extra_args(false)->type_size(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_flag("-a,--all", options.all,
               "Send to every attached converter with the\n"
               "description, all at the same time");
  CLI::Option* output_option = app.add_option("-o,--output", output,
                                              "Write the stream to the file PATH, or to standard\n"
                                              "output for -, instead of the device; nothing is\n"
                                              "opened on USB; for one FILE only");
  app.add_flag("-k,--keep-going", options.keep_going,
               "Send the other files when one cannot be sent, and\n"
               "go on after a file that failed (default: send\n"
               "nothing, and stop there)");
  app.add_flag("--allow-same-name", options.allow_same_name,
               "Send files even when the device would get the same\n"
               "eight-byte name for two of them");
  name_option->type_name("TEXT");
  description->type_name("TEXT");
  serial->type_name("SERIAL");
  output_option->type_name("PATH");
  app.add_flag("-l,--list", options.list, kSenderPlatform.list_help);
  CLI::Option* format_option = app.add_option("--format", format,
                                              "text (the default), or json: with --list an array\n"
                                              "with one object per device; when sending, one\n"
                                              "object a line on standard output for each file\n"
                                              "on each converter");
  format_option->type_name("FORMAT");
  app.add_flag("-q,--quiet", options.quiet, "Print nothing but errors");
  // --verbose exists only where the platform shows driver diagnostics; elsewhere it is an unknown
  // option.
  if (kSenderPlatform.shows_driver_diagnostics) {
    app.add_flag("-v,--verbose", options.verbose,
                 "Also print the driver's diagnostics: what libftdi and\n"
                 "libusb said when a call failed");
  }

  // Each refusal of arguments that do not go together is the program's own (Check).
  app.allow_extras();
  // Options start with "-" on Windows too: "/music/a.mp3" is a file on the current drive.
  app.allow_windows_style_options(false);
  // TakeLast stops CLI11 from refusing a repeat on its own, so the count check after parsing can
  // give the program's text instead.
  for (CLI::Option* single : {name_option, description, output_option, format_option}) {
    if (single != nullptr) single->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  // Flags refuse a value such as "--quiet=yes" as a ParseError, which ParserErrorText turns into
  // "takes no value".
  for (CLI::Option* flag : app.get_options()) {
    if (flag->get_type_name().empty() && !flag->get_positional()) flag->disable_flag_override();
  }

  // args points into split, so split must live until parsing has finished.
  const std::vector<std::string> split = WithEmptyValuesSplit(argc, argv);
  std::vector<const char*> args;
  for (const std::string& arg : split) args.push_back(arg.c_str());

  ParsedCommandLine parsed;
  try {
    app.parse(static_cast<int>(args.size()), args.data());
    // What the parser left: options it does not know, and the "--" before files that
    // begin with "-".
    std::vector<std::string> unknown = app.remaining();
    // A lone "--" is the parser's separator, not an unknown option; of the rest, the first is
    // reported, for example "--foo=bar" as "--foo".
    unknown.erase(std::remove(unknown.begin(), unknown.end(), "--"), unknown.end());
    if (!unknown.empty()) {
      const std::string& arg = unknown[0];
      const std::string option = arg.rfind("--", 0) == 0 ? arg.substr(0, arg.find('=')) : arg;
      throw ArgumentError("There is no option " + Printable(option) + ".");
    }
    for (const CLI::Option* single : {name_option, description, output_option, format_option}) {
      if (single != nullptr && single->count() > 1) {
        throw ArgumentError(single->get_name() + " is given " + Times(single->count()) + "; give it once.");
      }
    }
    if (format != "text" && format != "json") {
      throw ArgumentError("--format takes text or json, not " + Quoted(format) + ".");
    }
    // *name_option is true when the option was given, even with the empty value from "--name=",
    // which CheckPlan refuses later.
    if (*name_option) options.name = name;
    if (*output_option) options.output = output;
    options.description_given = description->count() > 0;
    // Only a given description is unescaped; the default is used as it stands.
    if (options.description_given) options.description = TakenBack("--description", options.description);
    // Serials are unescaped before Check runs, so its duplicate check sees the strings the device
    // has.
    for (std::string& given : options.serials) given = TakenBack("--serial", given);
    options.format = format == "json" ? ListFormat::Json : ListFormat::Text;
    Check(options);
  } catch (const CLI::Success& e) {
    std::ostringstream out, err;
    parsed.exit_status = app.exit(e, out, err);
    parsed.output = out.str();
    return parsed;
  } catch (const CLI::ParseError& e) {
    parsed.error = ParserErrorText(app, e);
    parsed.exit_status = kExitFileOrArguments;
    return parsed;
  } catch (const ArgumentError& e) {
    parsed.error = e.what();
    parsed.exit_status = kExitFileOrArguments;
    return parsed;
  }
  // Options are set only when nothing was refused.
  parsed.options = std::move(options);
  return parsed;
}
