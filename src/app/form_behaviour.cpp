/*
 * Turns the window's events into actions on the transfer state. Each handler runs inside Guarded,
 * which shows any escaped std::exception in the default error box and then performs a close that
 * was put off. Transmit holds running_ true for its whole lambda, so CloseRequested and
 * EndOnSignal only put the close off while a transfer runs. Stop and SurfaceClick clear
 * TransferActive, the flag that is handed to RunTransfer.
 */
#include "form_behaviour.h"

#include <exception>

#include "chosen_file.h"
#include "file_layer.h"

FormBehaviour::FormBehaviour(FormView& view) : view_(view) {}

template <typename Handler>
void FormBehaviour::Guarded(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    view_.ShowDefaultErrorBox(error.what());
  }
  // This is checked after every handler, even one that threw. A close asked for during a transfer
  // happens here, once Transmit's lambda has returned and running_ is false again.
  if (close_pending_ && !running_) {
    close_pending_ = false;
    view_.CloseWindow();
  }
}

void FormBehaviour::Transmit() {
  // Stop enables Transmit while the transfer still finishes its block: one at a time.
  if (running_) return;
  Guarded([this] {
    // Scope guard: running_ goes back to false even when RunTransfer or Failed throws, so the
    // pending close in Guarded still happens.
    struct Running {
      bool& running;
      explicit Running(bool& r) : running(r) { running = true; }
      ~Running() { running = false; }
    } running(running_);
    TransferActive = true;
    DeviceTarget device;
    StatusTap window(view_, status_);
    try {
      window.Ended(RunTransfer(window, device, ChosenFilePath, TransferActive));
    } catch (const IoError& error) {
      window.Failed(error.kind());
      // Rethrown after the status area has noted the error kind, so Guarded also shows the error
      // box.
      throw;
    }
  });
}

void FormBehaviour::ChooseFile() {
  Guarded([this] {
    const std::optional<std::filesystem::path> chosen = view_.AskForFile();
    if (chosen) Choose(*chosen);
  });
}

void FormBehaviour::UseFile(const std::filesystem::path& file) {
  // A file handed in while a transfer runs is ignored, so the chosen path and name text stay as
  // they were.
  if (running_) return;
  Guarded([this, &file] { Choose(file); });
}

void FormBehaviour::Choose(const std::filesystem::path& chosen) {
  ChosenFilePath = FullPath(chosen);
  view_.SetNameText(AnnouncedName(chosen));
  status_.FileChosen(view_.NameText());
}

void FormBehaviour::NameEdited() {
  Guarded([this] { status_.NameEdited(view_.NameText()); });
}

void FormBehaviour::PresenceChanged(Presence presence) {
  Guarded([this, presence] { status_.PresenceChanged(presence); });
}

void FormBehaviour::SurfaceClick() {
  Guarded([this] {
    TransferActive = false;
    view_.SetNameText({});
  });
}

void FormBehaviour::Stop() {
  Guarded([this] {
    TransferActive = false;
    view_.SetButtonsState(ButtonsState::Idle);
    view_.HideProgress();
  });
}

bool FormBehaviour::CloseRequested() {
  if (!running_) return true;
  // The window stays and Stop keeps working until the transfer has ended.
  close_pending_ = true;
  return false;
}

bool FormBehaviour::EndOnSignal() {
  if (!running_) {
    view_.CloseWindow();
    return true;
  }
  Stop();
  close_pending_ = true;
  return false;
}
