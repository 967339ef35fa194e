#include "form_behaviour.h"

#include <exception>

#include "D2XXUnit.h"
#include "chosen_file.h"

// The transfer's window on the worker thread: what it shows is posted to the window's
// thread, in order; nothing waits for the window.
class FormBehaviour::WorkerWindow : public TransferWindow {
 public:
  WorkerWindow(FormBehaviour& form, std::u16string name) : form_(form), name_(std::move(name)) {}

  std::u16string NameText() override { return name_; }
  // Transmit has set Transferring already; Idle comes at the end.
  void SetButtonsState(ButtonsState state) override {
    if (state == ButtonsState::Idle) Post([](FormView& view) { view.SetButtonsState(ButtonsState::Idle); });
  }
  // Not after a Stop during the device's set-up, which hid the bar.
  void StartProgress(uint32_t maximum) override {
    FormBehaviour& form = form_;
    Post([&form, maximum](FormView& view) {
      if (form.TransferActive) view.StartProgress(maximum);
      form.status_.ProgressStarted(maximum);
    });
  }
  void SetProgressPosition(uint32_t position) override {
    FormBehaviour& form = form_;
    Post([&form, position](FormView& view) {
      view.SetProgressPosition(position);
      // At its end the transfer puts the bar back to 0; the status keeps what was sent.
      if (position > 0) form.status_.Progress(position);
    });
  }
  // The window's events are handled on its own thread all along.
  void ProcessPendingEvents() override {}
  void ShowWarning(const std::string& text) override {
    FormBehaviour& form = form_;
    form.view_.Post([&form, text] { form.QueueBox([&form, text] { form.view_.ShowWarning(text); }); });
  }

 private:
  void Post(std::function<void(FormView&)> show) {
    FormView& view = form_.view_;
    view.Post([&view, show = std::move(show)] { show(view); });
  }

  FormBehaviour& form_;
  std::u16string name_;
};

FormBehaviour::FormBehaviour(FormView& view) : view_(view) {
  D2XXUnit::SetMessageBox([this](const std::string& text, FT_STATUS status) {
    view_.Post([this, text, status] { QueueBox([this, text, status] { view_.ShowDeviceErrorBox(text, status); }); });
  });
}

FormBehaviour::~FormBehaviour() {
  TransferActive = false;
  if (worker_.joinable()) worker_.join();
  D2XXUnit::SetMessageBox(nullptr);
}

template <typename Handler>
void FormBehaviour::Guarded(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    QueueBox([this, text = std::string(error.what())] { view_.ShowDefaultErrorBox(text); });
  }
  CloseIfPending();
}

void FormBehaviour::CloseIfPending() {
  if (!close_pending_ || running_ || box_showing_) return;
  close_pending_ = false;
  view_.CloseWindow();
}

void FormBehaviour::Transmit() {
  // Stop enables Transmit while the transfer still finishes its block: one at a time.
  if (running_) return;
  Guarded([this] {
    std::u16string name = view_.NameText();
    if (name.empty()) return;
    running_ = true;
    TransferActive = true;
    view_.SetButtonsState(ButtonsState::Transferring);
    status_.TransferStarted(name);
    worker_ = std::thread(&FormBehaviour::Work, this, std::move(name), ChosenFilePath);
  });
}

void FormBehaviour::Work(std::u16string name, std::filesystem::path file) {
  WorkerWindow window(*this, std::move(name));
  DeviceTarget device;
  TransferResult result = TransferResult::NotStarted;
  std::optional<FileErrorKind> file_error;
  std::string error;
  try {
    result = RunTransfer(window, device, file, TransferActive);
  } catch (const IoError& e) {
    // A file error: the file and the device are closed, the window Idle.
    file_error = e.kind();
    error = e.what();
  } catch (const std::exception& e) {
    error = e.what();
  }
  view_.Post([this, result, file_error, error] { Ended(result, file_error, error); });
}

void FormBehaviour::Ended(TransferResult result, std::optional<FileErrorKind> file_error, const std::string& error) {
  // The session's end may have waited for the worker already.
  if (worker_.joinable()) worker_.join();
  running_ = false;
  if (file_error)
    status_.TransferFailed(*file_error);
  else
    status_.TransferEnded(error.empty() ? result : TransferResult::NotStarted);
  if (!error.empty()) QueueBox([this, error] { view_.ShowDefaultErrorBox(error); });
  CloseIfPending();
}

void FormBehaviour::QueueBox(std::function<void()> box) {
  boxes_.push_back(std::move(box));
  // A box runs a loop of its own, in which the next one may be asked for: it waits.
  if (box_showing_) return;
  box_showing_ = true;
  while (!boxes_.empty()) {
    const std::function<void()> next = std::move(boxes_.front());
    boxes_.pop_front();
    next();
  }
  box_showing_ = false;
  CloseIfPending();
}

void FormBehaviour::ChooseFile() {
  Guarded([this] {
    const std::optional<std::filesystem::path> chosen = view_.AskForFile();
    if (chosen) Choose(*chosen);
  });
}

void FormBehaviour::UseFile(const std::filesystem::path& file) {
  if (running_) return;
  Guarded([this, &file] { Choose(file); });
}

void FormBehaviour::Choose(const std::filesystem::path& chosen) {
  ChosenFilePath = FullPath(chosen);
  view_.SetNameText(AnnouncedName(chosen));
  // Opened as Transmit would open it, so that a file that cannot be sent is said at once.
  std::string problem;
  try {
    const InputFile probe(ChosenFilePath);
  } catch (const IoError& error) {
    problem = ChosenFileProblemText(PathText(chosen), error.kind());
  }
  status_.FileChosen(view_.NameText(), problem);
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
  if (!running_ && !box_showing_) return true;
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

void FormBehaviour::EndSession() {
  if (!running_) return;
  Stop();
  // The worker posts to the window and waits for nothing of it.
  if (worker_.joinable()) worker_.join();
}
