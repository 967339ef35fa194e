// Several converters at once, as this process shows them: each converter's progress on a
// line of its own at the bottom of the terminal, its errors above the lines, what each got
// and, at the end, what they got together. Each converter's worker reports to its slot.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "send_main.h"
#include "send_run.h"

class ConverterBoard;

// One converter's line and what its worker said; its reports may come from any thread.
class ConverterSlot : public RunReport {
 public:
  ConverterSlot(ConverterBoard& board, const RunPlan& plan, std::string serial);

  void FileStarted(size_t file, uint64_t total) override;
  void Progress(size_t file, uint64_t sent) override;
  void Error(size_t file, const std::string& text, FT_STATUS status) override;
  void Warning(size_t file, const std::string& text) override;
  void Diagnostic(const std::string& line) override;
  void FileEnded(size_t file, const FileOutcome& outcome) override;

  // Its worker ended with status.
  void Ended(int status);
  // Nothing was sent to it: a stop came before the run started.
  void NotStarted();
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
  std::string result_;  // what the line says once the worker has ended
};

// The converters' lines, redrawn as they change; messages go above them. The slots' reports
// take turns (lock()); the rest is for one thread, before or after the workers.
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
  // Held while a slot reports.
  std::mutex& lock() { return mutex_; }

 private:
  void Erase();
  void Draw();

  bool show_;
  std::vector<std::string> missed_;
  std::vector<std::unique_ptr<ConverterSlot>> slots_;
  size_t label_width_ = 0;
  int drawn_ = 0;  // lines on the terminal below the messages
  std::mutex mutex_;
};
