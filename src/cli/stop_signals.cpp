#include "stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_requested = 0;
struct sigaction g_previous_int;
struct sigaction g_previous_term;

void OnStopSignal(int) { g_requested = 1; }

}  // namespace

StopSignals::StopSignals() {
  g_requested = 0;
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls keep a device write or a file read going to the end of its block.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &g_previous_int);
  sigaction(SIGTERM, &action, &g_previous_term);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &g_previous_int, nullptr);
  sigaction(SIGTERM, &g_previous_term, nullptr);
}

bool StopSignals::Requested() { return g_requested != 0; }
