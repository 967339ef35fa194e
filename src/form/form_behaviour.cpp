#include "form_behaviour.h"

#include <exception>

#include "D2XXUnit.h"
#include "chosen_file.h"

// What the transfer tells on the worker thread, posted to the window's thread in order;
// nothing waits for the window.
class FormBehaviour::WorkerReports : public TransferObserver {
 public:
  explicit WorkerReports(FormBehaviour& form) : form_(form) {}

  // Not after a Stop during the device's set-up, which hid the bar.
  void Started(uint32_t length) override {
    Post([length](FormBehaviour& form) {
      if (form.TransferActive) form.view_.StartProgress(length);
      form.status_area_.ProgressStarted(length);
    });
  }
  void Progress(uint32_t sent) override {
    Post([sent](FormBehaviour& form) {
      form.view_.SetProgressPosition(sent);
      form.status_area_.Progress(sent);
    });
  }
  void Warning(const std::string& text) override {
    Post([text](FormBehaviour& form) { form.QueueBox([&form, text] { form.view_.ShowWarning(text); }); });
  }
  void Ended(const TransferEnd& end) override {
    Post([end](FormBehaviour& form) { form.Ended(end, ""); });
  }

 private:
  void Post(std::function<void(FormBehaviour&)> task) {
    FormBehaviour& form = form_;
    form.view_.Post([&form, task = std::move(task)] { task(form); });
  }

  FormBehaviour& form_;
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
    status_area_.TransferStarted(name);
    worker_ = std::thread(&FormBehaviour::Work, this, std::move(name), ChosenFilePath);
  });
}

void FormBehaviour::Work(std::u16string name, std::filesystem::path file) {
  WorkerReports reports(*this);
  DeviceTarget device;
  try {
    RunTransfer(reports, device, file, name, TransferActive);
  } catch (const std::exception& e) {
    // Anything but the transfer's own end, which its report carries.
    view_.Post([this, error = std::string(e.what())] { Ended(TransferEnd(), error); });
  }
}

void FormBehaviour::Ended(const TransferEnd& end, const std::string& error) {
  // The session's end may have waited for the worker already.
  if (worker_.joinable()) worker_.join();
  running_ = false;
  view_.SetButtonsState(ButtonsState::Idle);
  view_.SetProgressPosition(0);
  if (end.file_error) {
    status_area_.TransferFailed(end.file_error->error.kind());
  } else {
    status_area_.TransferEnded(end.result);
  }
  if (end.fault) {
    QueueBox([this, fault = *end.fault] { view_.ShowDeviceErrorBox(fault.text, fault.status); });
  }
  const std::string box = end.file_error ? end.file_error->Text() : error;
  if (!box.empty()) QueueBox([this, box] { view_.ShowDefaultErrorBox(box); });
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
  status_area_.FileChosen(view_.NameText(), problem);
}

void FormBehaviour::NameEdited() {
  Guarded([this] { status_area_.NameEdited(view_.NameText()); });
}

void FormBehaviour::PresenceChanged(Presence presence) {
  Guarded([this, presence] { status_area_.PresenceChanged(presence); });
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
