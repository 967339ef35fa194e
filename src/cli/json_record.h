// zagruzchik-send --format json: while the run goes, one JSON object a line on standard
// output for every file on every converter of the run (JSON Lines), each when the file has
// ended; for the files a converter never started, when its part of the run has ended.
// {"serial", "description" (as --list's JSON gives them, null when not known), "bus",
// "address", "location" (where it is plugged in, as --list's JSON), "path" (as given,
// escaped as Printable escapes it), "name" (the announced name, escaped alike), "length"
// (null when never known), "sent" (data bytes that reached the device), "zeros_sent" (the
// closing zero bytes went out), "result" ("sent", "stopped", "failed", "skipped"), "fault"
// (a stable word, null unless failed), "text" (what the command line printed for it, lines
// apart by "\n"; null when nothing), "start", "end" (ISO 8601, UTC; null for skipped),
// "sha256" (of the data bytes that reached the device; null when not known)}.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "attached_device.h"
#include "send_run.h"
#include "sha256.h"
#include "transfer.h"

class JsonRecord {
 public:
  explicit JsonRecord(const RunPlan& plan) : plan_(plan) {}
  JsonRecord(const JsonRecord&) = delete;
  JsonRecord& operator=(const JsonRecord&) = delete;

  // A converter of the run, in the run's order; found: as the finder gave it, or null (--output).
  void AddConverter(const ChosenDevice& device, const AttachedDevice* found);
  // A stop came before the run: every file of each of the converters is skipped.
  void NothingSent(size_t converters);
  // What the command line said of a file it refused before the run.
  void Refused(size_t file, const std::string& text);
  // Writes the line of a file; its status: 0, or 1 once standard output could not be written.
  void Write(size_t converter, size_t file, const std::string& fields);
  int status() const { return status_; }

  const RunPlan& plan() const { return plan_; }
  // What the command line said of the refused file, or "".
  std::string RefusalText(size_t file) const;

 private:
  const RunPlan& plan_;
  std::vector<std::string> converters_;  // each one's fields
  std::vector<std::string> refusals_;
  std::mutex write_;
  int status_ = 0;
};

// One converter's part of the record, on its worker.
class ConverterRecord {
 public:
  ConverterRecord(JsonRecord& record, size_t converter) : record_(record), converter_(converter) {}

  // The target that sends a file, with the data bytes that reach the device hashed on the way.
  std::unique_ptr<UploadTarget> Hashing(std::unique_ptr<UploadTarget> target);
  // A file's transfer starts: its start time, a fresh hash.
  void FileStarting();
  // The file is one refused before the run.
  void FileRefused();
  // The stream of the file being sent starts: it announces length bytes.
  void Started(uint32_t length);
  // A text the command line printed for the file being sent.
  void Said(const std::string& text);
  // The file has ended: end is the transfer's (null when it was refused before the run or
  // when what escaped the transfer ended it).
  void FileEnded(size_t file, const TransferEnd* end, const FileOutcome& outcome);
  // The files of the converter's part that were never started.
  void Skipped(const RunResult& result);

 private:
  friend class HashingTarget;
  JsonRecord& record_;
  const size_t converter_;
  std::chrono::system_clock::time_point start_;
  std::string said_;
  Sha256 hash_;
  uint64_t hashed_ = 0;  // data bytes hashed
  uint64_t header_left_ = 0;
  bool trailer_ = false;
  bool started_ = false;
  bool refused_ = false;
  uint32_t length_ = 0;
};

// A RunReport that passes everything on to report, and the refusals to the record too.
class RefusalsRecorded : public RunReport {
 public:
  RefusalsRecorded(RunReport& report, JsonRecord& record) : report_(report), record_(record) {}
  void FileStarted(size_t file, uint64_t total) override { report_.FileStarted(file, total); }
  void Progress(size_t file, uint64_t sent) override { report_.Progress(file, sent); }
  void Error(size_t file, const std::string& text, FT_STATUS status) override {
    report_.Error(file, text, status);
    record_.Refused(file, text);
  }
  void Warning(size_t file, const std::string& text) override { report_.Warning(file, text); }
  void Diagnostic(const std::string& line) override { report_.Diagnostic(line); }
  void FileEnded(size_t file, const FileOutcome& outcome) override { report_.FileEnded(file, outcome); }

 private:
  RunReport& report_;
  JsonRecord& record_;
};
