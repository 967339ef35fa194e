/*
 * Turns SIGTERM, SIGHUP and SIGINT into a callback on the thread that runs the event loop. The
 * handler only writes one byte into a non-blocking pipe. A QSocketNotifier on the pipe's read end
 * wakes the loop, and its slot empties the pipe before calling on_signal_. The pipe and the
 * previous handlers are globals, because the handler gets no other context.
 */
#include "termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <QSocketNotifier>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[3];

void OnSignal(int) {
  // The write may change errno, and the interrupted code may be about to read it, so it is put
  // back.
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> on_signal, QObject* parent)
    : QObject(parent), on_signal_(std::move(on_signal)) {
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("The signal pipe cannot be made");
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    // Reads until the non-blocking pipe is empty, so bytes from signals that arrived together lead
    // to a single call.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    on_signal_();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // The event loop restarts its waits itself.
  action.sa_flags = SA_RESTART;
  // The previous handlers are kept so the destructor can restore them.
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationSignals::~TerminationSignals() {
  // The handlers go back before the pipe closes, so no later signal writes to a closed descriptor.
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}
