#include "stop_signals.h"

#include <signal.h>

#include <csignal>

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is cleared from a signal handler");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t g_received = 0;
struct sigaction g_previous[3];
std::atomic<bool>* g_transfer_active = nullptr;
void (*g_previous_sigpipe)(int) = SIG_DFL;

void OnStopSignal(int signal) {
  if (g_received == 0) g_received = signal;
  if (g_transfer_active != nullptr) *g_transfer_active = false;
}

}  // namespace

StopSignals::StopSignals(std::atomic<bool>& transfer_active) {
  g_received = 0;
  g_transfer_active = &transfer_active;
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a call that waits is interrupted, and every loop around a read or a
  // write goes on after EINTR, so nothing stays blocked past a signal.
  action.sa_flags = 0;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
  g_previous_sigpipe = std::signal(SIGPIPE, SIG_IGN);
}

StopSignals::~StopSignals() {
  std::signal(SIGPIPE, g_previous_sigpipe);
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_transfer_active = nullptr;
}

bool StopSignals::Received() { return g_received != 0; }

bool StopSignals::HungUp() { return g_received == SIGHUP; }
