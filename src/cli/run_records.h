// A run's report as lines of text, for a process that sends to one of several devices to
// tell the one that shows them all: every call of RunReport becomes one line, and the
// lines become the same calls again.
#pragma once

#include <functional>
#include <string>

#include "send_run.h"

// A report that turns each call into one line ending in "\n" and hands it to send.
class RecordWriter : public RunReport {
 public:
  explicit RecordWriter(std::function<void(const std::string& line)> send);

  void FileStarted(size_t file, uint64_t total) override;
  void Progress(size_t file, uint64_t sent) override;
  void Error(size_t file, const std::string& text, FT_STATUS status) override;
  void Warning(size_t file, const std::string& text) override;
  void Diagnostic(const std::string& line) override;
  void FileEnded(size_t file, const FileOutcome& outcome) override;

 private:
  std::function<void(const std::string&)> send_;
};

// Takes the lines as they arrive, in pieces of any size, and makes each one's call on
// report. A line it cannot read is dropped.
class RecordReader {
 public:
  explicit RecordReader(RunReport& report);
  void Feed(const char* data, size_t size);

 private:
  void Dispatch(const std::string& line);

  RunReport& report_;
  std::string pending_;
};
