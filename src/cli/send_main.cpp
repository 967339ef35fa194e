#include "send_main.h"

#include <iconv.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "D2XXUnit.h"
#include "chosen_file.h"
#include "cli_window.h"
#include "device_list.h"
#include "error_report.h"
#include "exit_status.h"
#include "file_layer.h"
#include "file_target.h"
#include "name_text.h"
#include "progress_line.h"
#include "send_options.h"
#include "stop_signals.h"
#include "terminal_text.h"
#include "transfer.h"
#include "upload_stream.h"

namespace {

// The eight bytes the device reads as the name, back in UTF-8 for the terminal.
std::string NameFieldText(const std::u16string& name) {
  const auto field = upload_stream::NameField(ToWindows1251(name));
  std::string text(field.begin(), field.end());
  const iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  char* in = text.data();
  size_t in_left = text.size();
  char out[64];
  char* dst = out;
  size_t out_left = sizeof out;
  const bool converted = iconv(cd, &in, &in_left, &dst, &out_left) != static_cast<size_t>(-1);
  iconv_close(cd);
  return converted ? std::string(out, static_cast<size_t>(dst - out)) : text;
}

// SIGPIPE would end the program silently when the reader of standard output goes away;
// ignored, the write fails with EPIPE and is reported like any write error.
class SigpipeIgnored {
 public:
  SigpipeIgnored() { previous_ = std::signal(SIGPIPE, SIG_IGN); }
  ~SigpipeIgnored() { std::signal(SIGPIPE, previous_); }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

 private:
  void (*previous_)(int);
};

int ListDevices(const std::string& description) {
  std::vector<AttachedDevice> devices;
  try {
    devices = FindFtdiDevices();
  } catch (const std::runtime_error& e) {
    PrintError(e.what());
    return kExitDeviceSetup;
  }
  std::fputs(DescribeDevices(devices, description).c_str(), stdout);
  std::fflush(stdout);
  return kExitSent;
}

// The final line on a terminal: what reached the device, or how much of it when stopped.
void PrintOutcome(TransferResult result, const SendOptions& options, const std::u16string& name,
                  const CliWindow& window, const ProgressLine& progress) {
  const std::string sent = progress_text::WithThousands(window.position());
  if (result == TransferResult::Completed) {
    std::string where;
    if (options.output) where = *options.output == "-" ? " to standard output" : " to " + *options.output;
    const double seconds = progress.Seconds();
    std::fprintf(stderr, "Sent \"%s\" as \"%s\"%s: %s bytes in %s (%s).\n", Printable(options.file).c_str(),
                 Printable(NameFieldText(name)).c_str(), Printable(where).c_str(), sent.c_str(),
                 progress_text::Elapsed(seconds).c_str(),
                 progress_text::Rate(seconds > 0 ? window.position() / seconds : 0).c_str());
  } else if (result == TransferResult::Stopped) {
    std::fprintf(stderr, "Stopped after %s of %s bytes; the closing zero bytes went out.\n", sent.c_str(),
                 progress_text::WithThousands(progress.total()).c_str());
  }
}

int Send(const SendOptions& options) {
  const std::string name = options.name ? *options.name : AnnouncedName(options.file).string();
  if (name.empty()) {
    PrintError(options.name ? "The name is empty; give one with --name."
                            : "\"" + options.file + "\" has no file name to announce; give one with --name.");
    return kExitFileOrArguments;
  }
  if (options.description.size() > D2XXUnit::DescriptionBufferSize - 1) {
    PrintError("The description is " + std::to_string(options.description.size()) +
               " characters long; the driver takes at most " + std::to_string(D2XXUnit::DescriptionBufferSize - 1) +
               ", so no converter can be opened by it.");
    return kExitFileOrArguments;
  }
  std::optional<FileTarget> file_target;
  if (options.output) {
    file_target.emplace(*options.output, options.file);
    if (file_target->ToStandardOutput() && ::isatty(STDOUT_FILENO)) {
      PrintError("Standard output is a terminal; redirect it to a file or a pipe to write the stream there.");
      return kExitFileOrArguments;
    }
  }
  DeviceTarget device(options.description);
  UploadTarget& target = file_target ? static_cast<UploadTarget&>(*file_target) : device;

  ProgressLine progress(!options.quiet && ::isatty(STDERR_FILENO));
  const ErrorBoxPrinter printer(progress);
  const std::u16string name_text = Utf8ToUtf16(name);
  CliWindow window(name_text, progress);
  const std::filesystem::path file = FullPath(options.file);

  std::atomic<bool> transfer_active{true};
  const StopSignals stop_signals(transfer_active);
  const SigpipeIgnored sigpipe_ignored;
  TransferResult result;
  try {
    result = RunTransfer(window, target, file, transfer_active);
  } catch (const IoError& e) {
    progress.Clear();
    const bool output_failed = file_target && file_target->Failed();
    PrintError(std::string(e.what()) + ".");
    const std::string which = output_failed ? (file_target->ToStandardOutput() ? "standard output" : *options.output)
                                            : options.file;
    // A refusal names its file already.
    if (std::string(e.what()).find("\"" + which + "\"") == std::string::npos &&
        e.kind() != FileErrorKind::NotRegularFile) {
      PrintError((output_failed ? "(writing " : "(reading ") + which + ")");
    }
    return kExitFileOrArguments;
  }
  progress.Clear();
  if (progress.enabled()) PrintOutcome(result, options, name_text, window, progress);
  return ExitStatusFor(result, StopSignals::Received());
}

}  // namespace

int SendMain(int argc, const char* const* argv) {
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exit_status;
  try {
    return parsed.options->list ? ListDevices(parsed.options->description) : Send(*parsed.options);
  } catch (const std::exception& e) {
    PrintError(e.what());
    return kExitFileOrArguments;
  }
}
