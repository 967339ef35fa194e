#include "send_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "exit_status.h"
#include "transfer.h"

namespace {

constexpr const char* kProgram = "zagruzchik-send";

std::string Footer() {
  return std::string(
             "Without --output the stream goes to the FTDI USB-serial converter with the\n"
             "given description at 921,600 baud. On a terminal a line on standard error\n"
             "shows the progress; the first Ctrl-C stops between blocks, and the closing\n"
             "zero bytes still go out.\n\n") +
         kExitStatusHelp;
}

// CLI11's layout, with a usage line for each form and without the constraints after
// each option (the texts say them).
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(26); }
  std::string make_usage(const CLI::App*, std::string) const override {
    return std::string("Usage: ") + kProgram + " [OPTIONS] FILE\n   or: " + kProgram + " --list [--description TEXT]\n";
  }
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_name().empty() || option->get_positional() ? "" : " " + option->get_type_name();
  }
};

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  SendOptions options;
  options.description = kDeviceDescription;
  std::string name;
  std::string output;

  CLI::App app(
      "Sends FILE to the device behind an FTDI USB-serial converter: a preamble, an\n"
      "eight-byte name, the file's length, the file and 16,384 zero bytes.",
      kProgram);
  app.footer(Footer());
  app.set_version_flag("-V,--version", std::string(kProgram) + " " ZAGRUZCHIK_VERSION, "Print the version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.formatter(std::make_shared<HelpFormatter>());

  CLI::Option* file = app.add_option("FILE", options.file, "The file to send");
  CLI::Option* name_option = app.add_option("-n,--name", name,
                                            "The name announced to the device (default: FILE's\n"
                                            "name without its folder); up to four characters\n"
                                            "before its end it gives the eight-byte name field");
  CLI::Option* description = app.add_option("-d,--description", options.description,
                                            "The USB description of the converter to open\n"
                                            "(default: \"" +
                                                std::string(kDeviceDescription) + "\")");
  CLI::Option* output_option = app.add_option("-o,--output", output,
                                              "Write the stream to the file PATH, or to standard\n"
                                              "output for -, instead of the device; nothing is\n"
                                              "opened on USB");
  name_option->type_name("TEXT");
  description->type_name("TEXT");
  output_option->type_name("PATH");
  CLI::Option* list = app.add_flag("-l,--list", options.list,
                                   "List the attached FTDI devices: description, serial\n"
                                   "number, USB bus and address, and whether this user\n"
                                   "may open them");
  app.add_flag("-q,--quiet", options.quiet, "Print nothing but errors");

  output_option->excludes(description);
  list->excludes(file)->excludes(name_option)->excludes(output_option);

  // "--name=" means an empty name; CLI11 would take the next argument as the value instead.
  std::vector<std::string> split;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool empty_long_value = i > 0 && arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '=';
    split.push_back(empty_long_value ? arg.substr(0, arg.size() - 1) : arg);
    if (empty_long_value) split.emplace_back();
  }
  std::vector<const char*> args;
  for (const std::string& arg : split) args.push_back(arg.c_str());

  ParsedCommandLine parsed;
  try {
    app.parse(static_cast<int>(args.size()), args.data());
    if (!options.list && !*file) throw CLI::RequiredError("FILE");
  } catch (const CLI::Success& e) {
    parsed.exit_status = app.exit(e, std::cout, std::cerr);
    std::cout.flush();
    return parsed;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s\nRun '%s --help' for the options.\n", kProgram, e.what(), kProgram);
    parsed.exit_status = kExitFileOrArguments;
    return parsed;
  }
  if (*name_option) options.name = name;
  if (*output_option) options.output = output;
  parsed.options = std::move(options);
  return parsed;
}
