#include "form_behaviour.h"

#include <exception>

#include "chosen_file.h"

FormBehaviour::FormBehaviour(FormView& view) : view_(view) {}

template <typename Handler>
void FormBehaviour::Guarded(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    view_.ShowDefaultErrorBox(error.what());
  }
  if (close_pending_ && !running_) {
    close_pending_ = false;
    view_.CloseWindow();
  }
}

void FormBehaviour::Transmit() {
  // Stop enables Transmit while the transfer still finishes its block: one at a time.
  if (running_) return;
  Guarded([this] {
    struct Running {
      bool& running;
      explicit Running(bool& r) : running(r) { running = true; }
      ~Running() { running = false; }
    } running(running_);
    TransferActive = true;
    DeviceTarget device;
    RunTransfer(view_, device, ChosenFilePath, TransferActive);
  });
}

void FormBehaviour::ChooseFile() {
  Guarded([this] {
    const std::optional<std::filesystem::path> chosen = view_.AskForFile();
    if (!chosen) return;
    ChosenFilePath = FullPath(*chosen);
    view_.SetNameText(AnnouncedName(*chosen));
  });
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
