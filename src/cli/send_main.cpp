#include "send_main.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "D2XXUnit.h"
#include "chosen_file.h"
#include "console.h"
#include "device_choice.h"
#include "device_list.h"
#include "error_report.h"
#include "exit_status.h"
#include "file_layer.h"
#include "name_text.h"
#include "send_options.h"
#include "send_run.h"
#include "stop_signals.h"
#include "terminal_report.h"
#include "printable_text.h"

#ifndef _WIN32
#include "parallel_send.h"
#endif

namespace {

#ifndef _WIN32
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
#endif

// The report that the driver's diagnostics go to while a run goes on.
RunReport* g_diagnostics_report = nullptr;

void ReportDiagnostic(const std::string& line) {
  if (g_diagnostics_report != nullptr) g_diagnostics_report->Diagnostic(line);
}

// While alive, the driver's diagnostics go to report when verbose, else nowhere.
class DiagnosticsTo {
 public:
  DiagnosticsTo(const SendEnvironment& environment, bool verbose, RunReport& report) : environment_(environment) {
    g_diagnostics_report = &report;
    if (environment_.route_diagnostics) environment_.route_diagnostics(verbose ? ReportDiagnostic : nullptr);
  }
  ~DiagnosticsTo() {
    if (environment_.route_diagnostics) environment_.route_diagnostics(nullptr);
    g_diagnostics_report = nullptr;
  }
  DiagnosticsTo(const DiagnosticsTo&) = delete;
  DiagnosticsTo& operator=(const DiagnosticsTo&) = delete;

 private:
  const SendEnvironment& environment_;
};

int ListDevices(const SendEnvironment& environment, const SendOptions& options) {
  std::vector<AttachedDevice> devices;
  try {
    devices = environment.find_devices(true);
  } catch (const std::runtime_error& e) {
    PrintError(e.what());
    return kExitDeviceSetup;
  }
  const std::string text =
      options.format == ListFormat::Json ? DevicesJson(devices) : DescribeDevices(devices, options.description);
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  return kExitSent;
}

// What can be refused before anything is opened; the refusal's exit status, or 0.
int CheckPlan(const SendOptions& options, const RunPlan& plan) {
  for (size_t i = 0; i < plan.files.size(); ++i) {
    if (!plan.names[i].empty()) continue;
    PrintError(options.name ? "The name is empty; give one with --name."
                            : "\"" + plan.files[i] + "\" has no file name to announce" +
                                  (plan.files.size() == 1 ? "; give one with --name." : "."));
    return kExitFileOrArguments;
  }
  const auto too_long = [](const std::string& what, const std::string& text, uint32_t buffer) {
    if (text.size() <= buffer - 1) return false;
    PrintError("The " + what + " is " + std::to_string(text.size()) + " characters long; the driver takes at most " +
               std::to_string(buffer - 1) + ", so no converter can be opened by it.");
    return true;
  };
  if (too_long("description", options.description, D2XXUnit::DescriptionBufferSize)) return kExitFileOrArguments;
  for (const std::string& serial : options.serials) {
    if (serial.empty()) {
      PrintError("The serial number is empty; 'zagruzchik-send --list' shows those of the converters attached.");
      return kExitFileOrArguments;
    }
    if (too_long("serial number " + serial, serial, D2XXUnit::SerialNumberBufferSize)) return kExitFileOrArguments;
  }
  if (!options.allow_same_name) {
    for (const std::vector<size_t>& group : SameNameFields(plan.names)) {
      std::string files;
      for (size_t file : group) files += (files.empty() ? "\"" : ", \"") + plan.files[file] + "\"";
      PrintError("The device would get the same name, \"" + NameFieldText(plan.names[group[0]]) +
                 "\", for " + files +
                 ".\nRename the files, or give --allow-same-name to send them all the same.");
      return kExitFileOrArguments;
    }
  }
  if (options.output && *options.output == "-" && StandardOutputIsTerminal()) {
    PrintError("Standard output is a terminal; redirect it to a file or a pipe to write the stream there.");
    return kExitFileOrArguments;
  }
  return kExitSent;
}

RunPlan PlanOf(const SendOptions& options) {
  RunPlan plan;
  plan.files = options.files;
  for (const std::string& file : options.files) {
    const std::string name =
        options.name ? *options.name : PathText(AnnouncedName(std::u8string(file.begin(), file.end())));
    plan.names.push_back(Utf8ToUtf16(name));
  }
  plan.output = options.output;
  plan.keep_going = options.keep_going;
  plan.device.description = options.description;
  return plan;
}

int Send(const SendEnvironment& environment, const SendOptions& options) {
  RunPlan plan = PlanOf(options);
  if (const int refused = CheckPlan(options, plan); refused != kExitSent) return refused;
  const bool show_progress = !options.quiet && StandardErrorIsTerminal();

  std::vector<ChosenDevice> devices{plan.device};
  if (!options.output) {
    const DeviceChoice choice = ChooseDevices(options, environment.find_devices);
    if (choice.devices.empty()) {
      PrintError(choice.refusal);
      return choice.status;
    }
    devices = choice.devices;
  }

  std::atomic<bool> transfer_active{true};
  const StopSignals stop_signals(transfer_active);
#ifndef _WIN32
  const SigpipeIgnored sigpipe_ignored;
  // Each converter's process must get the stop signals passed on.
  if (devices.size() > static_cast<size_t>(StopSignals::kMostForwards)) {
    PrintError(std::to_string(devices.size()) + " converters were chosen; zagruzchik-send sends to at most " +
               std::to_string(StopSignals::kMostForwards) +
               " at once.\nGive some of them with --serial, and the others in another run.");
    return kExitDeviceSetup;
  }
  if (devices.size() > 1) {
    ParallelRun run;
    run.plan = plan;
    run.devices = devices;
    run.show_progress = show_progress;
    run.attach_diagnostics = [&environment, &options](RunReport& report) {
      g_diagnostics_report = &report;
      if (environment.route_diagnostics) environment.route_diagnostics(options.verbose ? ReportDiagnostic : nullptr);
    };
    return SendInParallel(run, transfer_active);
  }
#endif
  plan.device = devices[0];
  TerminalReport report(plan, show_progress);
  const DiagnosticsTo diagnostics(environment, options.verbose, report);
  const RunResult result = SendFiles(plan, report, transfer_active);
  report.Finish(result);
  return result.status;
}

}  // namespace

int SendMain(int argc, const char* const* argv, const SendEnvironment& environment) {
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exit_status;
  try {
    return parsed.options->list ? ListDevices(environment, *parsed.options) : Send(environment, *parsed.options);
  } catch (const std::exception& e) {
    PrintError(e.what());
    return kExitFileOrArguments;
  }
}
