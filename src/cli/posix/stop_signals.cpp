#include "stop_signals.h"
#include "forwarded_signals.h"

#include <signal.h>

#include <csignal>

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is cleared from a signal handler");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t g_received = 0;
struct sigaction g_previous[3];
std::atomic<bool>* g_transfer_active = nullptr;
volatile pid_t g_forwards[kMostForwards];
void (*g_previous_sigpipe)(int) = SIG_DFL;
volatile std::sig_atomic_t g_forward_count = 0;

void OnStopSignal(int signal) {
  if (g_received == 0) g_received = signal;
  if (g_transfer_active != nullptr) *g_transfer_active = false;
  for (int i = 0; i < g_forward_count; ++i) ::kill(g_forwards[i], signal);
}

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

StopSignals::StopSignals(std::atomic<bool>& transfer_active) {
  g_received = 0;
  g_forward_count = 0;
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
  g_forward_count = 0;
}

bool StopSignals::Received() { return g_received != 0; }

bool StopSignals::HungUp() { return g_received == SIGHUP; }

void ForwardStopSignals(pid_t pid) {
  if (g_forward_count >= kMostForwards) return;
  g_forwards[g_forward_count] = pid;
  g_forward_count = g_forward_count + 1;
}

void ForwardStopSignalsToNone() { g_forward_count = 0; }

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t set = StopSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() { Release(); }

void StopSignalsHeld::Release() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
