#include "parallel_send.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "console.h"
#include "error_report.h"
#include "exit_status.h"
#include "progress_line.h"
#include "run_records.h"
#include "forwarded_signals.h"
#include "stop_signals.h"
#include "printable_text.h"

namespace {

using Clock = std::chrono::steady_clock;

class Board;

// One converter's line and what its child said.
class Slot : public RunReport {
 public:
  Slot(Board& board, const RunPlan& plan, std::string serial)
      : board_(board), plan_(plan), serial_(std::move(serial)), outcomes_(plan.files.size()) {}

  void FileStarted(size_t file, uint64_t total) override;
  void Progress(size_t file, uint64_t sent) override;
  void Error(size_t file, const std::string& text, FT_STATUS status) override;
  void Warning(size_t file, const std::string& text) override;
  void Diagnostic(const std::string& line) override;
  void FileEnded(size_t file, const FileOutcome& outcome) override;

  // The child ended with status; died_by: the signal that ended it, or 0.
  void Ended(int status, int died_by);
  // The line as the board shows it, at most columns - 1 wide; label_width: the widest serial.
  std::string Line(int columns, size_t label_width) const;

  const std::string& serial() const { return serial_; }
  int status() const { return status_; }

 private:
  std::string Context(size_t file) const {
    return Printable(serial_) + ": " + (plan_.files.size() > 1 ? Printable(plan_.files[file]) + ": " : "");
  }

  Board& board_;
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
  std::string result_;  // what the line says once the child has ended
};

// The converters' lines at the bottom of the terminal, redrawn as they change; messages go
// above them.
class Board {
 public:
  explicit Board(const ParallelRun& run) : show_(run.show_progress), missed_(run.missed) {
    for (const ChosenDevice& device : run.devices) {
      slots_.push_back(std::make_unique<Slot>(*this, run.plan, device.serial));
      label_width_ = std::max(label_width_, DisplayWidth(Printable(device.serial)));
    }
  }

  Slot& slot(size_t i) { return *slots_[i]; }
  size_t size() const { return slots_.size(); }

  // Prints a message above the lines.
  void Print(const std::function<void()>& print) {
    Erase();
    print();
    Draw();
  }

  void Changed() {
    Erase();
    Draw();
  }

  // The last state of every line, then what the converters got together.
  void Finish() {
    if (!show_) return;
    Changed();
    drawn_ = 0;  // the lines stay
    size_t complete = 0;
    std::string failed;
    for (const auto& slot : slots_) {
      if (slot->status() == kExitSent) {
        ++complete;
      } else {
        failed += (failed.empty() ? "" : ", ") + Printable(slot->serial()) + " (exit status " +
                  std::to_string(slot->status()) + ")";
      }
    }
    for (const std::string& name : missed_) failed += (failed.empty() ? "" : ", ") + name + " (not opened)";
    const size_t count = slots_.size() + missed_.size();
    const std::string summary =
        complete == count ? "All " + std::to_string(complete) + " converters got everything."
                          : std::to_string(complete) + " of " + std::to_string(count) +
                                " converters got everything; not " + failed + ".";
    WriteStandardError(PrintableLines(summary));
  }

 private:
  void Erase() {
    if (!show_ || drawn_ == 0) return;
    WriteStandardError("\r\033[" + std::to_string(drawn_) + "A\033[J");
    drawn_ = 0;
  }

  void Draw() {
    if (!show_) return;
    const int columns = TerminalColumns();
    std::string text;
    for (const auto& slot : slots_) text += slot->Line(columns, label_width_) + "\n";
    WriteStandardError(text);
    drawn_ = static_cast<int>(slots_.size());
  }

  bool show_;
  std::vector<std::string> missed_;
  std::vector<std::unique_ptr<Slot>> slots_;
  size_t label_width_ = 0;
  int drawn_ = 0;  // lines on the terminal below the messages
};

void Slot::FileStarted(size_t file, uint64_t total) {
  file_ = file;
  started_ = true;
  sent_ = 0;
  total_ = total;
  start_ = Clock::now();
  board_.Changed();
}

void Slot::Progress(size_t file, uint64_t sent) {
  file_ = file;
  sent_ = sent;
  board_.Changed();
}

void Slot::Error(size_t file, const std::string& text, FT_STATUS status) {
  board_.Print([&] { PrintError(text, status, true, Context(file)); });
}

void Slot::Warning(size_t file, const std::string& text) {
  board_.Print([&] { PrintWarning(text, Context(file)); });
}

void Slot::Diagnostic(const std::string& line) {
  board_.Print([&] { PrintLines(line, Printable(serial_) + ": "); });
}

void Slot::FileEnded(size_t file, const FileOutcome& outcome) {
  if (file >= outcomes_.size()) return;
  outcomes_[file] = outcome;
  started_ = false;
  between_ = OutcomeLine(plan_, file, outcome);
  if (between_.empty()) between_ = "failed (exit status " + std::to_string(outcome.status) + ")";
  board_.Changed();
}

void Slot::Ended(int status, int died_by) {
  ended_ = true;
  status_ = status;
  if (died_by != 0) {
    board_.Print([&] {
      PrintLines(std::string("The process that sent to it ended by signal ") + std::to_string(died_by) + " (" +
                     strsignal(died_by) + "); the stream may have been cut anywhere.",
                 Printable(serial_) + ": ");
    });
  }
  if (died_by != 0) {
    result_ = "ended by signal " + std::to_string(died_by);
  } else if (plan_.files.size() > 1) {
    const std::string summary = RunSummary(plan_, RunResult{status, outcomes_});
    result_ = summary.substr(0, summary.find('\n'));
  } else {
    result_ = outcomes_[0].attempted ? OutcomeLine(plan_, 0, outcomes_[0]) : "";
    if (result_.empty()) result_ = "failed (exit status " + std::to_string(status) + ")";
  }
}

std::string Slot::Line(int columns, size_t label_width) const {
  std::string label = Printable(serial_);
  label.append(label_width + 2 - DisplayWidth(label), ' ');
  const int room = columns - static_cast<int>(label_width + 2);
  std::string text;
  if (ended_) {
    text = Printable(result_);
  } else if (started_) {
    const size_t count = plan_.files.size();
    const std::string file = count > 1 ? std::to_string(file_ + 1) + "/" + std::to_string(count) + " " : "";
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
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

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the showing process is gone: the transfer goes on regardless
    done += static_cast<size_t>(n);
  }
}

[[noreturn]] void RunChild(const ParallelRun& run, size_t device, int fd, std::atomic<bool>& transfer_active) {
  // With the showing process gone, a write to the pipe fails instead of ending this one.
  std::signal(SIGPIPE, SIG_IGN);
  RunPlan plan = run.plan;
  plan.device = run.devices[device];
  RecordWriter writer([fd](const std::string& line) { WriteAll(fd, line); });
  if (run.attach_diagnostics) run.attach_diagnostics(writer);
  const RunResult result = SendFiles(plan, writer, transfer_active);
  ::close(fd);
  ::_exit(result.status);
}

struct Child {
  pid_t pid = -1;
  int start_error = 0;  // errno of a pipe or fork that failed
  int fd = -1;          // the pipe's end to read; -1 once it has ended
  std::unique_ptr<RecordReader> reader;
};

}  // namespace

int SendInParallel(const ParallelRun& run, std::atomic<bool>& transfer_active) {
  // Each converter's process must get the stop signals passed on.
  if (run.devices.size() > static_cast<size_t>(kMostForwards)) {
    PrintError(std::to_string(run.devices.size()) + " converters were chosen; zagruzchik-send sends to at most " +
               std::to_string(kMostForwards) +
               " at once.\nGive some of them with --serial, and the others in another run.");
    return kExitDeviceSetup;
  }
  Board board(run);
  std::vector<Child> children(run.devices.size());
  std::fflush(stdout);
  std::fflush(stderr);
  {
    StopSignalsHeld held;
    for (size_t i = 0; i < run.devices.size() && !StopSignals::Received(); ++i) {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) {
        children[i].start_error = errno;
        continue;
      }
      const pid_t pid = ::fork();
      if (pid == 0) {
        ForwardStopSignalsToNone();
        for (size_t k = 0; k < i; ++k) ::close(children[k].fd);
        ::close(ends[0]);
        held.Release();
        RunChild(run, i, ends[1], transfer_active);
      }
      ::close(ends[1]);
      if (pid < 0) {
        children[i].start_error = errno;
        ::close(ends[0]);
        continue;
      }
      children[i].pid = pid;
      children[i].fd = ends[0];
      children[i].reader = std::make_unique<RecordReader>(board.slot(i));
      ForwardStopSignals(pid);
    }
  }
  board.Changed();

  for (;;) {
    std::vector<pollfd> waiting;
    std::vector<size_t> which;
    for (size_t i = 0; i < children.size(); ++i) {
      if (children[i].fd < 0) continue;
      waiting.push_back({children[i].fd, POLLIN, 0});
      which.push_back(i);
    }
    if (waiting.empty()) break;
    if (::poll(waiting.data(), waiting.size(), -1) < 0) continue;  // EINTR: a stop signal, passed on
    for (size_t k = 0; k < waiting.size(); ++k) {
      if (waiting[k].revents == 0) continue;
      Child& child = children[which[k]];
      char chunk[4096];
      const ssize_t n = ::read(child.fd, chunk, sizeof chunk);
      if (n > 0) {
        child.reader->Feed(chunk, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(child.fd);
        child.fd = -1;
      }
    }
  }

  // Every child has closed its pipe on its way out; once reaped, its process ID may be
  // another process's.
  ForwardStopSignalsToNone();
  int worst = kExitSent;
  for (size_t i = 0; i < children.size(); ++i) {
    Slot& slot = board.slot(i);
    if (children[i].pid < 0) {
      const int error = children[i].start_error;
      const std::string reason = error == 0 ? "stopped before it was started"
                                            : std::string("no process could be started for it (") +
                                                  std::strerror(error) + ")";
      board.Print([&] { PrintLines("Nothing was sent: " + reason + ".", Printable(slot.serial()) + ": "); });
      slot.Ended(error != 0 ? kExitDeviceSetup : StopSignals::HungUp() ? kExitHungUp : kExitStopped, 0);
    } else {
      int wait_status = 0;
      while (::waitpid(children[i].pid, &wait_status, 0) < 0 && errno == EINTR) {
      }
      if (WIFEXITED(wait_status)) {
        slot.Ended(WEXITSTATUS(wait_status), 0);
      } else {
        slot.Ended(kExitStreamCut, WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0);
      }
    }
    worst = std::max(worst, slot.status());
  }
  board.Finish();
  return worst;
}
