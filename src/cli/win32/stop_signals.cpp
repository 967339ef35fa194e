#include <windows.h>

#include "forwarded_stops.h"
#include "stop_signals.h"

namespace {

enum Received : LONG { kNone = 0, kInterrupt = 1, kHangUp = 2 };

volatile LONG g_received = kNone;
std::atomic<std::atomic<bool>*> g_transfer_active{nullptr};
// Set once the run is over: a closing console waits for it.
HANDLE g_run_over = nullptr;
// The showing process's events (in a converter's process), and the waits on them.
HANDLE g_parent_events[2] = {nullptr, nullptr};
HANDLE g_parent_waits[2] = {nullptr, nullptr};
// The events that pass stop requests on (in the showing process).
std::atomic<HANDLE> g_forward_interrupt{nullptr};
std::atomic<HANDLE> g_forward_hang_up{nullptr};

void Stop(bool hang_up) {
  InterlockedCompareExchange(&g_received, hang_up ? kHangUp : kInterrupt, kNone);
  if (std::atomic<bool>* active = g_transfer_active.load()) *active = false;
  if (const HANDLE forward = hang_up ? g_forward_hang_up.load() : g_forward_interrupt.load()) SetEvent(forward);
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

// On a thread of the system's pool, once the showing process set one of its events.
VOID CALLBACK OnParentStop(PVOID hang_up, BOOLEAN) { Stop(hang_up != nullptr); }

}  // namespace

void ForwardStops(HANDLE interrupt, HANDLE hang_up) {
  g_forward_interrupt = interrupt;
  g_forward_hang_up = hang_up;
  // A request that came before.
  if (g_received == kInterrupt && interrupt != nullptr) SetEvent(interrupt);
  if (g_received == kHangUp && hang_up != nullptr) SetEvent(hang_up);
}

void StopWithParent(HANDLE interrupt, HANDLE hang_up) {
  g_parent_events[0] = interrupt;
  g_parent_events[1] = hang_up;
}

StopSignals::StopSignals(std::atomic<bool>& transfer_active) {
  g_received = kNone;
  g_transfer_active = &transfer_active;
  g_run_over = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  // The events stay set: one set before this counts at once.
  for (int i = 0; i < 2; ++i) {
    if (g_parent_events[i] == nullptr) continue;
    RegisterWaitForSingleObject(&g_parent_waits[i], g_parent_events[i], OnParentStop,
                                i == 1 ? reinterpret_cast<PVOID>(1) : nullptr, INFINITE, WT_EXECUTEONLYONCE);
  }
}

StopSignals::~StopSignals() {
  for (HANDLE& wait : g_parent_waits) {
    if (wait != nullptr) UnregisterWaitEx(wait, INVALID_HANDLE_VALUE);
    wait = nullptr;
  }
  g_transfer_active = nullptr;
  if (g_run_over != nullptr) SetEvent(g_run_over);
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool StopSignals::Received() { return g_received != kNone; }

bool StopSignals::HungUp() { return g_received == kHangUp; }
