// Several converters at once, as this process shows them: each converter's progress on a
// line of its own at the bottom of the terminal, its errors above the lines, what each got
// and, at the end, what they got together. The process that sends to a converter reports
// through run_records; the platform's parallel_send starts those processes and feeds the
// board what they say.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "send_main.h"
#include "send_run.h"

class ConverterBoard;

// One converter's line and what its process said.
class ConverterSlot : public RunReport {
 public:
  ConverterSlot(ConverterBoard& board, const RunPlan& plan, std::string serial);

  void FileStarted(size_t file, uint64_t total) override;
  void Progress(size_t file, uint64_t sent) override;
  void Error(size_t file, const std::string& text, FT_STATUS status) override;
  void Warning(size_t file, const std::string& text) override;
  void Diagnostic(const std::string& line) override;
  void FileEnded(size_t file, const FileOutcome& outcome) override;

  // Its process ended with status. abnormal: how it ended when it did not end by itself
  // ("ended by signal 9 (Killed)"), or empty.
  void Ended(int status, const std::string& abnormal = "");
  // Nothing was sent to it: its process was not started. error: why not (the system's
  // reason), or empty when a stop came first.
  void NotStarted(const std::string& error);
  // The line as the board shows it, at most columns - 1 wide; label_width: the widest serial.
  std::string Line(int columns, size_t label_width) const;

  const std::string& serial() const { return serial_; }
  int status() const { return status_; }

 private:
  using Clock = std::chrono::steady_clock;

  std::string Context(size_t file) const;

  ConverterBoard& board_;
  const RunPlan& plan_;
  std::string serial_;
  std::vector<FileOutcome> outcomes_;
  size_t file_ = 0;
  bool started_ = false;
  uint64_t sent_ = 0;
  uint64_t total_ = 0;
  Clock::time_point start_;
  std::string between_;  // what became of the last file, until the next one starts
  bool ended_ = false;
  int status_ = 0;
  std::string result_;  // what the line says once the process has ended
};

// The converters' lines, redrawn as they change; messages go above them. Not thread-safe:
// one thread at a time.
class ConverterBoard {
 public:
  explicit ConverterBoard(const ParallelRun& run);

  ConverterSlot& slot(size_t i) { return *slots_[i]; }
  size_t size() const { return slots_.size(); }

  // Prints a message above the lines.
  void Print(const std::function<void()>& print);
  void Changed();
  // The last state of every line, then what the converters got together; returns the
  // highest exit status of them.
  int Finish();

 private:
  void Erase();
  void Draw();

  bool show_;
  std::vector<std::string> missed_;
  std::vector<std::unique_ptr<ConverterSlot>> slots_;
  size_t label_width_ = 0;
  int drawn_ = 0;  // lines on the terminal below the messages
};
