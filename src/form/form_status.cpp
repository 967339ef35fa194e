/*
 * Keeps the status area's text in step with an upload. Each event updates the stored name,
 * problem, presence or outcome and the phase. Show then builds the text for that phase and passes
 * it to the view only when it changed. The injected clock times the opening and the data.
 */
#include "form_status.h"

#include <chrono>

#include "name_preview.h"
#include "printable_text.h"
#include "progress_text.h"
#include "translation.h"

double FormStatus::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FormStatus::FormStatus(FormView& view, Clock clock) : view_(view), clock_(std::move(clock)) {}

void FormStatus::NameEdited(const std::u16string& name) {
  name_ = name;
  // The name field stays editable during an upload; what is sent was read at its start.
  if (phase_ == Phase::Opening || phase_ == Phase::Sending) return;
  phase_ = Phase::Idle;
  Show();
}

void FormStatus::FileChosen(const std::u16string& name, const std::string& problem) {
  phase_ = Phase::Idle;
  problem_ = problem;
  // Idle is set first, so NameEdited's early return during Opening or Sending cannot skip the new
  // file's preview.
  NameEdited(name);
}

void FormStatus::PresenceChanged(Presence presence) {
  presence_ = presence;
  if (phase_ == Phase::Idle) Show();
}

void FormStatus::TransferStarted(const std::u16string& name) {
  name_ = name;
  problem_.clear();
  outcome_ = TransferOutcome();
  outcome_.field = PreviewName(name).field;
  started_ = clock_();
  phase_ = Phase::Opening;
  Show();
}

void FormStatus::ProgressStarted(uint64_t total) {
  outcome_.total = total;
  outcome_.data_started = true;
  // The clock restarts here, so the figures and the final seconds count from the first data, not
  // from opening.
  started_ = clock_();
  phase_ = Phase::Sending;
  Show();
}

void FormStatus::Progress(uint64_t sent) {
  outcome_.sent = sent;
  Show();
}

void FormStatus::TransferEnded(TransferResult result) {
  outcome_.result = result;
  outcome_.seconds = clock_() - started_;
  // An outcome with no result text falls back to Idle, which shows the name preview again.
  phase_ = ResultText(outcome_).empty() ? Phase::Idle : Phase::Result;
  Show();
}

void FormStatus::TransferFailed(FileErrorKind kind) {
  outcome_.file_error = kind;
  phase_ = Phase::Result;
  Show();
}

void FormStatus::Show() {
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
  // Identical text, such as unchanged progress figures, never reaches the view; anything_shown_
  // lets the first text through even when it is empty.
  if (anything_shown_ && text == shown_) return;
  anything_shown_ = true;
  shown_ = text;
  view_.SetStatusText(text);
}
