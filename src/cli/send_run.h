// zagruzchik-send's run: the files sent one after another to each converter at once, each
// as the window's Transmit sends it (the device opened, set up and closed for each), and
// what is said about them.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device_choice.h"
#include "ftd2xx_calls.h"

struct RunPlan {
  std::vector<std::string> files;     // as given (UTF-8)
  std::vector<std::u16string> names;  // the name each file is announced under
  std::vector<bool> refused;          // for each file: refused before the run, and not sent
  std::optional<std::string> output;  // --output instead of the device
  ChosenDevice device;
  bool keep_going = false;
  bool verbose = false;  // the reports tell the driver's diagnostics
};

struct FileOutcome {
  bool attempted = false;  // false: skipped after a failure or a stop
  int status = 0;          // the exit status this file gives
  uint64_t sent = 0;       // data bytes that went out
  uint64_t total = 0;      // the file's length, once known
  double seconds = 0;      // from the start of the data to the end
};

struct RunResult {
  int status = 0;  // the highest status of the files
  std::vector<FileOutcome> outcomes;
};

// What a run tells while it goes, for one converter, on its worker. file: an index into the
// plan's files. With several files a report names the file its errors are about; the texts
// do not.
class RunReport {
 public:
  virtual ~RunReport() = default;
  virtual void FileStarted(size_t file, uint64_t total) = 0;
  virtual void Progress(size_t file, uint64_t sent) = 0;
  // text: lines apart by "\n"; status: the driver's status it is about, or FT_OK.
  virtual void Error(size_t file, const std::string& text, FT_STATUS status) = 0;
  virtual void Warning(size_t file, const std::string& text) = 0;
  // A line of the driver's diagnostics (--verbose).
  virtual void Diagnostic(const std::string& line) = 0;
  virtual void FileEnded(size_t file, const FileOutcome& outcome) = 0;
};

// Checks each of the plan's files as the transfer will, without reading it and before
// anything is opened on USB; says why through report for each one that cannot be sent and
// marks it refused. Returns how many were refused.
size_t RefuseUnusableFiles(RunPlan& plan, RunReport& report);

// Sends the plan's files in order to each of devices at once (to --output's file instead
// when the plan has one: then devices and reports have one entry), each converter by a
// worker of its own that tells reports[i]; but for the files refused (which fail with
// status 1 and have been reported). Each converter stops after its first file that fails
// unless keep_going, and all of them after a stop request (StopSignals) in any case; the
// files after it are not attempted. Returns each converter's result. record: the JSON
// record of the run (--format json), or null.
class JsonRecord;
std::vector<RunResult> SendFiles(const RunPlan& plan, const std::vector<ChosenDevice>& devices,
                                 const std::vector<RunReport*>& reports, std::atomic<bool>& transfer_active,
                                 JsonRecord* record = nullptr);

// The line that says what became of an attempted file that was sent or stopped; empty for
// a failure, which its errors have said.
std::string OutcomeLine(const RunPlan& plan, size_t file, const FileOutcome& outcome);

// For a run of several files: how many were sent, which failed, were stopped or were
// skipped, and how to go on past a failure.
std::string RunSummary(const RunPlan& plan, const RunResult& result);
