// The report of a run to one converter in this process: a progress line per file on a
// terminal, replaced by what became of the file; errors and warnings as they come; a
// summary after several files.
#pragma once

#include "progress_line.h"
#include "send_run.h"

class TerminalReport : public RunReport {
 public:
  // show_progress: standard error is a terminal and --quiet was not given.
  TerminalReport(const RunPlan& plan, bool show_progress);

  void FileStarted(size_t file, uint64_t total) override;
  void Progress(size_t file, uint64_t sent) override;
  void Error(size_t file, const std::string& text, FT_STATUS status) override;
  void Warning(size_t file, const std::string& text) override;
  void Diagnostic(const std::string& line) override;
  void FileEnded(size_t file, const FileOutcome& outcome) override;
  // The summary of several files.
  void Finish(const RunResult& result);

 private:
  // What errors about file begin with: its name when there are several.
  std::string Context(size_t file) const;

  const RunPlan& plan_;
  ProgressLine progress_;
};
