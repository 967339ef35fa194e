#include <windows.h>

#include "stop_signals.h"

namespace {

enum Received : LONG { kNone = 0, kInterrupt = 1, kHangUp = 2 };

volatile LONG g_received = kNone;
std::atomic<std::atomic<bool>*> g_transfer_active{nullptr};
// Set once the run is over: a closing console waits for it.
HANDLE g_run_over = nullptr;

void Stop(bool hang_up) {
  InterlockedCompareExchange(&g_received, hang_up ? kHangUp : kInterrupt, kNone);
  if (std::atomic<bool>* active = g_transfer_active.load()) *active = false;
}

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool hang_up = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  if (!hang_up && event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  Stop(hang_up);
  // The process ends when this returns from a closing console or an ending session: first
  // the block being written and the closing zero bytes go out (within the few seconds
  // Windows allows).
  if (hang_up && g_run_over != nullptr) WaitForSingleObject(g_run_over, INFINITE);
  return TRUE;
}

}  // namespace

StopSignals::StopSignals(std::atomic<bool>& transfer_active) {
  g_received = kNone;
  g_transfer_active = &transfer_active;
  g_run_over = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopSignals::~StopSignals() {
  g_transfer_active = nullptr;
  if (g_run_over != nullptr) SetEvent(g_run_over);
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool StopSignals::Received() { return g_received != kNone; }

bool StopSignals::HungUp() { return g_received == kHangUp; }
