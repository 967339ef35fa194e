/*
 * Keeps one status line per converter at the bottom of standard error while worker threads report.
 * Each slot report takes the board's mutex and updates the slot. The board then erases its drawn
 * lines, prints any message, and redraws every line from the slots' state. Finish runs after the
 * workers: it draws the last state, leaves it on screen, writes the summary, and returns the
 * highest exit status, never below kExitSent.
 */
#include "converter_board.h"

#include <algorithm>

#include "console.h"
#include "error_report.h"
#include "exit_status.h"
#include "printable_text.h"
#include "progress_line.h"
#include "stop_signals.h"

ConverterSlot::ConverterSlot(ConverterBoard& board, const RunPlan& plan, std::string serial)
    : board_(board), plan_(plan), serial_(std::move(serial)), outcomes_(plan.files.size()) {}

std::string ConverterSlot::Context(size_t file) const {
  // The message prefix is the serial, plus the file name only when the plan has more than one
  // file, e.g. "SERIAL: song.mp3: ".
  return PrintableUsbString(serial_) + ": " + (plan_.files.size() > 1 ? Printable(plan_.files[file]) + ": " : "");
}

void ConverterSlot::FileStarted(size_t file, uint64_t total) {
  const std::lock_guard turn(board_.lock());
  file_ = file;
  started_ = true;
  sent_ = 0;
  total_ = total;
  start_ = Clock::now();
  board_.Changed();
}

void ConverterSlot::Progress(size_t file, uint64_t sent) {
  const std::lock_guard turn(board_.lock());
  file_ = file;
  sent_ = sent;
  board_.Changed();
}

void ConverterSlot::Error(size_t file, const std::string& text, FT_STATUS status) {
  const std::lock_guard turn(board_.lock());
  board_.Print([&] { PrintError(text, status, true, Context(file)); });
}

void ConverterSlot::Warning(size_t file, const std::string& text) {
  const std::lock_guard turn(board_.lock());
  board_.Print([&] { PrintWarning(text, Context(file)); });
}

void ConverterSlot::Diagnostic(const std::string& line) {
  const std::lock_guard turn(board_.lock());
  board_.Print([&] { PrintLines(line, PrintableUsbString(serial_) + ": "); });
}

void ConverterSlot::FileEnded(size_t file, const FileOutcome& outcome) {
  const std::lock_guard turn(board_.lock());
  // An index past the plan's files is ignored, so outcomes_ is never written out of range.
  if (file >= outcomes_.size()) return;
  outcomes_[file] = outcome;
  started_ = false;
  between_ = OutcomeLine(plan_, file, outcome);
  // An outcome that OutcomeLine says nothing about still shows its exit status.
  if (between_.empty()) between_ = "failed (exit status " + std::to_string(outcome.status) + ")";
  board_.Changed();
}

void ConverterSlot::Ended(int status) {
  ended_ = true;
  status_ = status;
  if (plan_.files.size() > 1) {
    const std::string summary = RunSummary(plan_, RunResult{status, outcomes_});
    // Only the summary's first line is kept, since the slot shows a single terminal line.
    result_ = summary.substr(0, summary.find('\n'));
  } else {
    // With one file, an outcome that was never attempted leaves result_ empty, so the worker's
    // exit status is shown instead.
    result_ = outcomes_[0].attempted ? OutcomeLine(plan_, 0, outcomes_[0]) : "";
    if (result_.empty()) result_ = "failed (exit status " + std::to_string(status) + ")";
  }
}

void ConverterSlot::NotStarted() {
  board_.Print([&] {
    PrintLines("Nothing was sent: stopped before it was started.", PrintableUsbString(serial_) + ": ");
  });
  Ended(StopSignals::HungUp() ? kExitHungUp : kExitStopped);
}

std::string ConverterSlot::Line(int columns, size_t label_width) const {
  std::string label = PrintableUsbString(serial_);
  // The serial is padded to the widest serial plus two spaces, so every line's text starts in the
  // same column. The room is what remains of the terminal width.
  label.append(label_width + 2 - DisplayWidth(label), ' ');
  const int room = columns - static_cast<int>(label_width + 2);
  std::string text;
  if (ended_) {
    text = Printable(result_);
  } else if (started_) {
    const size_t count = plan_.files.size();
    const std::string file = count > 1 ? std::to_string(file_ + 1) + "/" + std::to_string(count) + " " : "";
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    // The file counter's width is taken from the room so the progress fits after it; "2/3 " takes
    // 4 columns.
    text = file + progress_text::Line(sent_, total_, seconds, room - static_cast<int>(file.size()));
  } else {
    text = between_.empty() ? "setting up" : Printable(between_);
  }
  // Cut to fit, never inside a character.
  size_t fits = std::min(text.size(), static_cast<size_t>(std::max(0, room - 1)));
  while (fits > 0 && fits < text.size() && (static_cast<unsigned char>(text[fits]) & 0xC0) == 0x80) --fits;
  text.resize(fits);
  return label + text;
}

ConverterBoard::ConverterBoard(const ParallelRun& run) : show_(run.show_progress), missed_(run.missed) {
  for (const ChosenDevice& device : run.devices) {
    slots_.push_back(std::make_unique<ConverterSlot>(*this, run.plan, device.serial));
    // The label width is the widest serial as it is displayed, so every line's padding lines up.
    label_width_ = std::max(label_width_, DisplayWidth(PrintableUsbString(device.serial)));
  }
}

void ConverterBoard::Print(const std::function<void()>& print) {
  // Erasing first puts the message where the lines were; the lines are then drawn again below it.
  Erase();
  print();
  Draw();
}

void ConverterBoard::Changed() {
  Erase();
  Draw();
}

int ConverterBoard::Finish() {
  int worst = kExitSent;
  for (const auto& slot : slots_) worst = std::max(worst, slot->status());
  if (!show_) return worst;
  Changed();
  // Zeroing drawn_ keeps these final lines on screen; the summary is written below them.
  drawn_ = 0;  // the lines stay
  size_t complete = 0;
  std::string failed;
  for (const auto& slot : slots_) {
    if (slot->status() == kExitSent) {
      ++complete;
    } else {
      failed += (failed.empty() ? "" : ", ") + PrintableUsbString(slot->serial()) + " (exit status " +
                std::to_string(slot->status()) + ")";
    }
  }
  // Converters that could not be opened count toward the total but never as complete.
  for (const std::string& name : missed_) failed += (failed.empty() ? "" : ", ") + name + " (not opened)";
  const size_t count = slots_.size() + missed_.size();
  const std::string summary = complete == count ? "All " + std::to_string(complete) + " converters got everything."
                                                : std::to_string(complete) + " of " + std::to_string(count) +
                                                      " converters got everything; not " + failed + ".";
  WriteStandardError(PrintableLines(summary));
  return worst;
}

void ConverterBoard::Erase() {
  // Nothing is erased when progress is hidden or no lines are drawn yet.
  if (!show_ || drawn_ == 0) return;
  EraseLinesAbove(drawn_);
  drawn_ = 0;
}

void ConverterBoard::Draw() {
  if (!show_) return;
  const int columns = TerminalColumns();
  std::string text;
  for (const auto& slot : slots_) text += slot->Line(columns, label_width_) + "\n";
  WriteStandardError(text);
  // Records how many lines the next Erase must take back.
  drawn_ = static_cast<int>(slots_.size());
}
