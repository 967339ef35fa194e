/*
 * TerminalReport shows one converter's run on standard error through a ProgressLine: FileStarted
 * starts the line, Progress moves it, and Error, Warning, Diagnostic and FileEnded each clear it
 * first so that their text never lands in the middle of it. Names prefix errors only when the plan
 * has several files, and the outcome lines and the closing summary are written only while the
 * progress line is enabled.
 */
#include "terminal_report.h"

#include "console.h"
#include "error_report.h"
#include "printable_text.h"

TerminalReport::TerminalReport(const RunPlan& plan, bool show_progress) : plan_(plan), progress_(show_progress) {}

std::string TerminalReport::Context(size_t file) const {
  return plan_.files.size() > 1 ? Printable(plan_.files[file]) + ": " : "";
}

void TerminalReport::FileStarted(size_t file, uint64_t total) {
  const size_t count = plan_.files.size();
  // The counter is one-based: the second of three files shows "2/3 " before its progress, and a
  // lone file shows nothing.
  progress_.Start(total, count > 1 ? std::to_string(file + 1) + "/" + std::to_string(count) + " " : "");
}

void TerminalReport::Progress(size_t, uint64_t sent) { progress_.Update(sent); }

void TerminalReport::Error(size_t file, const std::string& text, FT_STATUS status) {
  progress_.Clear();
  PrintError(text, status, !plan_.device.serial.empty(), Context(file));
}

void TerminalReport::Warning(size_t file, const std::string& text) {
  progress_.Clear();
  PrintWarning(text, Context(file));
}

void TerminalReport::Diagnostic(const std::string& line) {
  progress_.Clear();
  PrintLines(line);
}

void TerminalReport::FileEnded(size_t file, const FileOutcome& outcome) {
  progress_.Clear();
  // Without a progress line (quiet, or not a terminal) a file's end says nothing here; its errors
  // were already told.
  if (!progress_.enabled()) return;
  const std::string line = OutcomeLine(plan_, file, outcome);
  if (!line.empty()) WriteStandardError(PrintableLines(line));
}

void TerminalReport::Finish(const RunResult& result) {
  if (progress_.enabled() && plan_.files.size() > 1) WriteStandardError(PrintableLines(RunSummary(plan_, result)));
}
