#include "status_area_logic.h"

#include <chrono>

#include "name_preview.h"
#include "printable_text.h"
#include "progress_text.h"
#include "translation.h"

double StatusAreaLogic::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

StatusAreaLogic::StatusAreaLogic(FormView& view, Clock clock) : view_(view), clock_(std::move(clock)) {}

void StatusAreaLogic::NameEdited(const std::u16string& name) {
  name_ = name;
  // The name field stays editable during an upload; what is sent was read at its start.
  if (phase_ == Phase::Opening || phase_ == Phase::Sending) return;
  phase_ = Phase::Idle;
  Show();
}

void StatusAreaLogic::FileChosen(const std::u16string& name, const std::string& problem) {
  phase_ = Phase::Idle;
  problem_ = problem;
  NameEdited(name);
}

void StatusAreaLogic::PresenceChanged(Presence presence) {
  presence_ = presence;
  if (phase_ == Phase::Idle) Show();
}

void StatusAreaLogic::TransferStarted(const std::u16string& name) {
  name_ = name;
  problem_.clear();
  outcome_ = TransferOutcome();
  outcome_.field = PreviewName(name).field;
  started_ = clock_();
  phase_ = Phase::Opening;
  Show();
}

void StatusAreaLogic::ProgressStarted(uint64_t total) {
  outcome_.total = total;
  outcome_.data_started = true;
  started_ = clock_();
  phase_ = Phase::Sending;
  Show();
}

void StatusAreaLogic::Progress(uint64_t sent) {
  outcome_.sent = sent;
  Show();
}

void StatusAreaLogic::TransferEnded(TransferResult result) {
  outcome_.result = result;
  outcome_.seconds = clock_() - started_;
  phase_ = ResultText(outcome_).empty() ? Phase::Idle : Phase::Result;
  Show();
}

void StatusAreaLogic::TransferFailed(FileErrorKind kind) {
  outcome_.file_error = kind;
  phase_ = Phase::Result;
  Show();
}

void StatusAreaLogic::Show() {
  std::string text;
  switch (phase_) {
    case Phase::Idle: {
      text = (problem_.empty() ? "" : problem_ + "\n") + NamePreviewText(PreviewName(name_));
      const std::string presence = PresenceText(presence_);
      if (!presence.empty()) text += "\n" + presence;
      break;
    }
    case Phase::Opening:
      text = Fill(Tr("Status", "Opening the converter %1…"), {Guillemets(kDeviceDescription)});
      break;
    case Phase::Sending:
      text = Fill(Tr("Status", "Sending %1"), {Guillemets(outcome_.field)}) + "\n" +
             progress_text::Figures(outcome_.sent, outcome_.total, clock_() - started_);
      break;
    case Phase::Result:
      text = ResultText(outcome_);
      break;
  }
  if (anything_shown_ && text == shown_) return;
  anything_shown_ = true;
  shown_ = text;
  view_.SetStatusAreaText(text);
}
