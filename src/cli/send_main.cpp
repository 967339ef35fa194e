/*
 * Runs the command: SendMain parses the arguments, then either lists the attached converters or
 * sends. Sending builds a RunPlan from the options and refuses what it can before USB is touched,
 * first the plan (CheckPlan) and then each file (CheckFiles). It then warns about names and
 * chooses the converters unless --output is given. One converter is sent to with a TerminalReport;
 * several, or any that were missed, go through a ConverterBoard. An optional JsonRecord follows
 * the run from the file checks onwards, and its status is folded in with std::max, so the highest
 * status is the one returned.
 */
#include "send_main.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>

#include "D2XXUnit.h"
#include "chosen_file.h"
#include "console.h"
#include "converter_board.h"
#include "device_choice.h"
#include "device_list.h"
#include "error_report.h"
#include "exit_status.h"
#include "file_error_texts.h"
#include "file_layer.h"
#include "json_record.h"
#include "name_preview.h"
#include "name_warning.h"
#include "printable_text.h"
#include "same_name.h"
#include "send_options.h"
#include "send_run.h"
#include "stop_signals.h"
#include "terminal_report.h"
#include "unicode_text.h"

namespace {

// Several converters at once, each on a line of its own; the highest exit status of them.
int SendToEach(const ParallelRun& run, std::atomic<bool>& transfer_active, JsonRecord* record) {
  // The board has one slot per converter of the run, and each slot is the RunReport that the
  // sending fills in.
  ConverterBoard board(run);
  // A stop before any converter began: every slot is marked not started and the record notes
  // nothing sent to each device, without calling SendFiles.
  if (StopSignals::Received()) {
    for (size_t i = 0; i < board.size(); ++i) board.slot(i).NotStarted();
    if (record) record->NothingSent(run.devices.size());
    return board.Finish();
  }
  // Reports are in the order of run.devices, so results[i] below belongs to slot i.
  std::vector<RunReport*> reports;
  for (size_t i = 0; i < board.size(); ++i) reports.push_back(&board.slot(i));
  board.Changed();
  const std::vector<RunResult> results = SendFiles(run.plan, run.devices, reports, transfer_active, record);
  // SendFiles returns one result per report, in the same order.
  for (size_t i = 0; i < results.size(); ++i) board.slot(i).Ended(results[i].status);
  return board.Finish();
}

// Writes text to standard output; when that fails, says so and gives the status.
int PrintOutput(const SendEnvironment& environment, const std::string& text) {
  // A stream closed at start would lose the text, so the write is not attempted and the run counts
  // as a failure rather than a success.
  if (environment.closed_streams.output) {
    PrintError("Standard output is closed, so nothing could be written there.");
    return kExitFileOrArguments;
  }
  // WriteStandardOutput gives 0 on success, otherwise a system error code that is turned into the
  // report text.
  const int error = WriteStandardOutput(text);
  if (error == 0) return kExitSent;
  PrintError(FileErrorReportText(SystemIoError(error), "", StandardOutputName(), true, true));
  return kExitFileOrArguments;
}

// A finder failure (std::runtime_error) is reported by its own text with the device-setup status;
// otherwise the JSON array, or the text filtered by the description, goes to standard output.
int ListDevices(const SendEnvironment& environment, const SendOptions& options) {
  std::vector<AttachedDevice> devices;
  try {
    devices = environment.find_devices(true);
  } catch (const std::runtime_error& e) {
    PrintError(e.what());
    return kExitDeviceSetup;
  }
  return PrintOutput(environment, options.format == ListFormat::Json ? DevicesJson(devices)
                                                                     : DescribeDevices(devices, options.description));
}

// What can be refused before anything is opened; the refusal's exit status, or 0.
int CheckPlan(const SendEnvironment& environment, const SendOptions& options, const RunPlan& plan) {
  // An empty name field refuses the whole run. The text depends on whether --name gave it, and
  // only a single file is pointed to --name.
  for (size_t i = 0; i < plan.files.size(); ++i) {
    if (!plan.names[i].empty()) continue;
    PrintError(options.name ? "The name is empty; give one with --name."
                            : Quoted(plan.files[i]) + " has no file name to announce" +
                                  (plan.files.size() == 1 ? "; give one with --name." : "."));
    return kExitFileOrArguments;
  }
  // Where converters can be listed, --list shows their strings.
  const std::string listed =
      environment.find_devices ? "\n'zagruzchik-send --list' shows those of the converters attached." : "";
  if (options.description.empty()) {
    PrintError("The description is empty." + listed);
    return kExitFileOrArguments;
  }
  // too_long keeps only the first string that is too long: the description first, then the serials
  // in the order given. Empty serials are still checked for all of them.
  std::string too_long = TooLongToGive("description", options.description, D2XXUnit::DescriptionBufferSize);
  for (const std::string& serial : options.serials) {
    if (serial.empty()) {
      PrintError("The serial number is empty." + listed);
      return kExitFileOrArguments;
    }
    if (too_long.empty()) {
      too_long = TooLongToGive("serial number " + PrintableUsbString(serial), serial, D2XXUnit::SerialNumberBufferSize);
    }
  }
  if (!too_long.empty()) {
    PrintError(too_long);
    return kExitFileOrArguments;
  }
  if (!options.allow_same_name) {
    // Each group holds the indexes of files whose name fields are equal; only the first group is
    // reported, because the loop returns at once.
    for (const std::vector<size_t>& group : SameNameFields(plan.names)) {
      std::string files;
      for (size_t file : group) files += (files.empty() ? "" : ", ") + Quoted(plan.files[file]);
      PrintError("The device would get the same name, " + Quoted(NameFieldText(plan.names[group[0]])) + ", for " +
                 files + ".\nRename the files, or give --allow-same-name to send them all the same.");
      return kExitFileOrArguments;
    }
  }
  // "-" sends the stream to standard output, which must be open and must not be a terminal.
  if (options.output && *options.output == "-") {
    if (environment.closed_streams.output) {
      PrintError("Standard output is closed; give --output a file to write the stream there.");
      return kExitFileOrArguments;
    }
    if (StandardOutputIsTerminal()) {
      PrintError("Standard output is a terminal; redirect it to a file or a pipe to write the stream there.");
      return kExitFileOrArguments;
    }
  }
  // kExitSent is what the caller compares against to go on.
  return kExitSent;
}

// Every file checked before anything is opened on USB. Without --keep-going one that cannot
// be sent refuses the run; with it, the others are sent. The refusal's status, or 0.
int CheckFiles(RunPlan& plan, JsonRecord* record) {
  // false turns progress off: only refusals are printed here, and they are printed before any
  // transfer.
  TerminalReport terminal(plan, false);
  std::optional<RefusalsRecorded> recorded;
  // With a record, refusals go through RefusalsRecorded, which wraps the terminal report so that
  // each refusal is also recorded.
  if (record) recorded.emplace(terminal, *record);
  const size_t refused = RefuseUnusableFiles(plan, recorded ? static_cast<RunReport&>(*recorded) : terminal);
  const size_t count = plan.files.size();
  // For example, with 3 files and 1 refused, --keep-going goes on because 1 < 3; with all 3
  // refused it stops even so. Without --keep-going any refusal stops the run.
  if (refused == 0 || (plan.keep_going && refused < count)) return kExitSent;
  // With one file, the report has already printed the refusal, so no summary is added.
  if (count > 1) {
    PrintError("Nothing was sent: " + std::to_string(refused) + " of " + std::to_string(count) +
               " files cannot be sent." + (refused < count ? "\n--keep-going sends the others all the same." : ""));
  }
  return kExitFileOrArguments;
}

// A name of which the device gets less than the user may expect is sent all the same, with
// the window's note about it.
void WarnOfNames(const RunPlan& plan) {
  // Files refused by CheckFiles get no warning; with several files each warning starts with its
  // path.
  for (size_t i = 0; i < plan.files.size(); ++i) {
    if (plan.refused[i]) continue;
    const std::string warning = NameWarning(plan.names[i]);
    if (!warning.empty()) PrintWarning(warning, plan.files.size() > 1 ? Printable(plan.files[i]) + ": " : "");
  }
}

// The converters of the run for the JSON record, with where they are plugged in as the
// finder tells it (not told when it cannot search).
void AddConverters(const SendEnvironment& environment, const std::vector<ChosenDevice>& devices, JsonRecord& record) {
  std::vector<AttachedDevice> attached;
  try {
    // With --output no converter is searched for. A finder error is swallowed and leaves attached
    // empty, so each converter is added without where it is plugged in.
    if (environment.find_devices && !record.plan().output) attached = environment.find_devices(false);
  } catch (const std::runtime_error&) {
  }
  for (const ChosenDevice& device : devices) {
    const auto found = std::find_if(attached.begin(), attached.end(), [&](const AttachedDevice& one) {
      // The first attached device with the same description matches, and when the chosen serial is
      // set it must match that serial too.
      return one.description == device.description && (device.serial.empty() || one.serial == device.serial);
    });
    record.AddConverter(device, found == attached.end() ? nullptr : &*found);
  }
}

RunPlan PlanOf(const SendOptions& options) {
  RunPlan plan;
  plan.files = options.files;
  for (const std::string& file : options.files) {
    // With --name every file gets that name (Check allows --name with one file only); otherwise
    // the name comes from the path, whose bytes are taken as UTF-8.
    plan.names.push_back(options.name ? Utf8ToUtf16(*options.name)
                                      : AnnouncedNameText(std::u8string(file.begin(), file.end())));
  }
  // No file is refused until RefuseUnusableFiles marks them.
  plan.refused.assign(plan.files.size(), false);
  plan.output = options.output;
  plan.keep_going = options.keep_going;
  plan.verbose = options.verbose;
  // Only the description is set here; the serial comes from the chosen device later.
  plan.device.description = options.description;
  return plan;
}

int Send(const SendEnvironment& environment, const SendOptions& options) {
  RunPlan plan = PlanOf(options);
  // The plan is checked before any record exists, so these refusals never appear in the JSON
  // output.
  if (const int refused = CheckPlan(environment, options, plan); refused != kExitSent) return refused;
  std::optional<JsonRecord> record;
  if (options.format == ListFormat::Json) record.emplace(plan);
  JsonRecord* const json = record ? &*record : nullptr;
  if (const int refused = CheckFiles(plan, json); refused != kExitSent) return refused;
  WarnOfNames(plan);
  const bool show_progress = !options.quiet && StandardErrorIsTerminal();

  // With --output this single entry, holding only the description, stands for the target, and no
  // converter is chosen.
  std::vector<ChosenDevice> devices{plan.device};
  std::vector<MissedDevice> missed;
  if (!options.output) {
    const DeviceChoice choice = ChooseDevices(options, environment.find_devices);
    // Each missed converter is reported and the others are still sent to; when none is left, the
    // choice's refusal and status end the run.
    for (const MissedDevice& device : choice.missed) PrintError(device.reason);
    if (choice.devices.empty()) {
      PrintError(choice.refusal);
      return choice.status;
    }
    devices = choice.devices;
    missed = choice.missed;
  }
  if (record) AddConverters(environment, devices, *record);

  // transfer_active starts true and is handed to StopSignals for as long as the sending lasts.
  std::atomic<bool> transfer_active{true};
  const StopSignals stop_signals(transfer_active);
  // With a converter missed, the converters' summary says so.
  if (devices.size() > 1 || !missed.empty()) {
    ParallelRun run;
    run.plan = plan;
    run.devices = devices;
    for (const MissedDevice& device : missed) run.missed.push_back(device.name);
    run.show_progress = show_progress;
    const int status = SendToEach(run, transfer_active, json);
    // For example, every file sent (status 0) but one converter missed gives kExitDeviceSetup,
    // which is the higher status.
    return std::max<int>({status, missed.empty() ? kExitSent : kExitDeviceSetup, record ? record->status() : kExitSent});
  }
  plan.device = devices[0];
  TerminalReport report(plan, show_progress);
  RunResult result;
  // The same check as in SendToEach, here for the single-converter path.
  if (StopSignals::Received()) {
    // A stop before the first file: nothing is sent.
    result.outcomes.resize(plan.files.size());
    result.status = StopSignals::HungUp() ? kExitHungUp : kExitStopped;
    if (record) record->NothingSent(1);
  } else {
    // One device with one report gives exactly one result.
    result = SendFiles(plan, {plan.device}, {&report}, transfer_active, json).front();
  }
  report.Finish(result);
  return std::max<int>(result.status, record ? record->status() : kExitSent);
}

}  // namespace

int SendMain(int argc, const char* const* argv, const SendEnvironment& environment) {
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  // The parser's own exit status is returned along with its error and a hint to run --help.
  if (!parsed.error.empty()) {
    PrintError(parsed.error + "\nRun 'zagruzchik-send --help' for the options.");
    return parsed.exit_status;
  }
  // No options and no error means --help or --version. A failed write can only raise the parser's
  // status.
  if (!parsed.options) return std::max(parsed.exit_status, PrintOutput(environment, parsed.output));
  try {
    // An exception from either path ends as one printable line with the files-or-arguments status.
    return parsed.options->list ? ListDevices(environment, *parsed.options) : Send(environment, *parsed.options);
  } catch (const std::exception& e) {
    // Whatever its text holds, it stays one line.
    PrintError(Printable(ErrorText(e)));
    return kExitFileOrArguments;
  }
}
