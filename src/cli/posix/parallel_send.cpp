/*
 * Sends to several converters at once by forking one child per converter. Each child runs
 * SendFiles to its one device and writes its report as record lines into its own pipe. The parent
 * starts the children with stop signals held back, then polls every pipe and feeds each child's
 * bytes to that converter's board slot. Finally it reaps the children and turns each exit status
 * or signal into the slot's result.
 */
#include "parallel_send.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "converter_board.h"
#include "error_report.h"
#include "exit_status.h"
#include "forwarded_signals.h"
#include "run_records.h"
#include "stop_signals.h"

namespace {

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the showing process is gone: the transfer goes on regardless
    done += static_cast<size_t>(n);
  }
}

// Runs only in the child and never returns. The child's copy of the plan gets its one device, and
// every report call becomes a line on the pipe. The process leaves through _exit, so the parent's
// atexit handlers do not run again in it.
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

// The parent's view of one converter's process. pid stays -1 when the process was never started;
// start_error then says why, or is 0 when a stop came before its turn.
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
  ConverterBoard board(run);
  std::vector<Child> children(run.devices.size());
  // Flushed before forking, so that a child does not inherit text the parent already buffered and
  // write it out a second time.
  std::fflush(stdout);
  std::fflush(stderr);
  {
    // Stop signals are held until this scope ends, so none arrives between a fork and
    // ForwardStopSignals for the new pid; they are delivered once the scope ends.
    StopSignalsHeld held;
    // A stop received before a converter's turn leaves it and all later ones unstarted; they are
    // reported as not started, with no error text.
    for (size_t i = 0; i < run.devices.size() && !StopSignals::Received(); ++i) {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) {
        children[i].start_error = errno;
        continue;
      }
      const pid_t pid = ::fork();
      if (pid == 0) {
        ForwardStopSignalsToNone();
        // The child closes the read ends it inherited from earlier converters' pipes, so this
        // process stays the only reader of each pipe.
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
      // The reader replays the child's lines as calls on this converter's slot on the board.
      children[i].reader = std::make_unique<RecordReader>(board.slot(i));
      ForwardStopSignals(pid);
    }
  }
  board.Changed();

  // Polls every pipe still open until all have ended; the set is rebuilt each round because ended
  // pipes drop out.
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
      // A hang-up or error also sets revents; the read that follows then returns the remaining
      // data, or 0 or an error, and the pipe is closed.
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
  for (size_t i = 0; i < children.size(); ++i) {
    ConverterSlot& slot = board.slot(i);
    if (children[i].pid < 0) {
      const int error = children[i].start_error;
      slot.NotStarted(error == 0 ? "" : std::strerror(error));
      continue;
    }
    int wait_status = 0;
    // Retried on EINTR, since a stop signal may interrupt the wait.
    while (::waitpid(children[i].pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wait_status)) {
      slot.Ended(WEXITSTATUS(wait_status));
    } else {
      // A status that is neither an exit nor a signal is reported as signal 0.
      const int signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
      slot.Ended(kExitStreamCut,
                 "ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")");
    }
  }
  return board.Finish();
}
