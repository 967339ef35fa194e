/*
 * Turns the window's events into the status area's text. Each event call updates the fields, and
 * most then call Show, which builds the text for the current phase. Show hands the text to the
 * view only when it has changed. A run calls RunStarted, then for each file TransferStarted,
 * ProgressStarted and Progress, then TransferEnded or TransferFailed, and finally RunEnded. With
 * more than one file, each file's end only adds to run_, and the run's result is shown at
 * RunEnded.
 */
#include "status_area_logic.h"

#include <chrono>

#include "converters_run_texts.h"
#include "name_preview.h"
#include "printable_text.h"
#include "progress_text.h"
#include "translation.h"

// Only differences of these values are used, through started_ and run_started_.
double StatusAreaLogic::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

StatusAreaLogic::StatusAreaLogic(FormView& view, Clock clock) : view_(view), clock_(std::move(clock)) {}

void StatusAreaLogic::NameEdited(const std::u16string& name) {
  name_ = name;
  // The name field stays editable during an upload; what is sent was read at its start.
  if (phase_ == Phase::Opening || phase_ == Phase::Sending || phase_ == Phase::SendingToSeveral) return;
  phase_ = Phase::Idle;
  Show();
}

void StatusAreaLogic::FileChosen(const std::u16string& name, const std::string& problem, const std::string& files) {
  // Set to Idle first so that NameEdited below does not return early, and the new problem and
  // files are shown even during an upload.
  phase_ = Phase::Idle;
  problem_ = problem;
  files_ = files;
  NameEdited(name);
}

void StatusAreaLogic::TargetChanged(const std::string& target) {
  target_ = target;
  // A result already shown stays until the next action.
  if (phase_ != Phase::Result) Show();
}

void StatusAreaLogic::RunStarted(size_t count) {
  count_ = count;
  run_ = RunOutcome();
  run_.count = count;
  // Nothing is shown yet: the first TransferStarted shows the opening.
  run_started_ = clock_();
}

void StatusAreaLogic::PresenceChanged(Presence presence) {
  presence_ = presence;
  if (phase_ == Phase::Idle) Show();
}

void StatusAreaLogic::TransferStarted(const std::u16string& name, size_t number) {
  name_ = name;
  number_ = number;
  problem_.clear();
  said_.clear();
  outcome_ = TransferOutcome();
  outcome_.field = PreviewName(name).field;
  started_ = clock_();
  phase_ = Phase::Opening;
  Show();
}

void StatusAreaLogic::ProgressStarted(uint64_t total) {
  outcome_.total = total;
  outcome_.data_started = true;
  // Restarted here, so the figures measure from the stream's start and not from the opening of the
  // converter.
  started_ = clock_();
  phase_ = Phase::Sending;
  Show();
}

void StatusAreaLogic::Progress(uint64_t sent) {
  outcome_.sent = sent;
  Show();
}

void StatusAreaLogic::TransferEnded(TransferResult result, const std::string& file) {
  outcome_.result = result;
  outcome_.seconds = clock_() - started_;
  // With several files nothing is shown here. The phase stays as it was until the next file's
  // TransferStarted, and the run's result waits for RunEnded.
  if (count_ > 1) return FileEnded(file);
  // An outcome with no result text falls back to the idle text instead of an empty result.
  phase_ = ResultText(outcome_).empty() ? Phase::Idle : Phase::Result;
  Show();
}

void StatusAreaLogic::TransferFailed(FileErrorKind kind, const std::string& file) {
  outcome_.file_error = kind;
  if (count_ > 1) return FileEnded(file);
  phase_ = Phase::Result;
  Show();
}

void StatusAreaLogic::FileEnded(const std::string& file) {
  // Bytes are counted for every file, including failed ones. A later stopped or failed file
  // overwrites the name recorded for an earlier one.
  run_.bytes += outcome_.sent;
  if (!outcome_.file_error && outcome_.result == TransferResult::Completed) {
    ++run_.sent;
  } else if (!outcome_.file_error && outcome_.result == TransferResult::Stopped) {
    run_.stopped_in = file;
  } else {
    run_.failed_in = file;
    run_.failure = ResultText(outcome_);
  }
}

void StatusAreaLogic::RunEnded() {
  if (count_ > 1) {
    run_.seconds = clock_() - run_started_;
    phase_ = Phase::Result;
    said_ = RunResultText(run_);
    said_is_run_ = true;
    Show();
  }
  // Also after a single file, so the next upload is treated as one file unless RunStarted says
  // otherwise.
  count_ = 1;
}

void StatusAreaLogic::ConvertersStarted(size_t converters) {
  converters_ = converters;
  problem_.clear();
  said_.clear();
  outcome_ = TransferOutcome();
  started_ = clock_();
  phase_ = Phase::SendingToSeveral;
  Show();
}

void StatusAreaLogic::ConvertersProgress(uint64_t sent, uint64_t total) {
  outcome_.sent = sent;
  outcome_.total = total;
  Show();
}

void StatusAreaLogic::ConvertersEnded(const std::string& text) {
  phase_ = Phase::Result;
  said_ = text;
  // It names the converters itself.
  said_is_run_ = false;
  Show();
}

void StatusAreaLogic::NothingSent(const std::string& text) {
  phase_ = Phase::Result;
  said_ = text;
  said_is_run_ = false;
  Show();
}

void StatusAreaLogic::Show() {
  std::string text;
  switch (phase_) {
    case Phase::Idle: {
      // Problem and files each get their own line, and only when they are not empty.
      for (const std::string& line : {problem_, files_}) text += line.empty() ? "" : line + "\n";
      text += NamePreviewText(PreviewName(name_));
      const std::string presence = PresenceText(presence_);
      if (!presence.empty()) text += "\n" + presence;
      // The target follows the presence after a space, or takes its own line when there is no
      // presence.
      if (!target_.empty()) text += (presence.empty() ? "\n" : " ") + target_;
      break;
    }
    case Phase::Opening:
      text = Fill(Tr("Status", "Opening the converter %1…"), {Guillemets(kDeviceDescription)});
      if (!target_.empty()) text += " " + target_;
      if (count_ > 1) text += "\n" + FileOfFilesText(number_, count_);
      break;
    case Phase::Sending:
      text = Fill(Tr("Status", "Sending %1"), {Guillemets(outcome_.field)}) + (target_.empty() ? "" : " " + target_) +
             "\n" + (count_ > 1 ? FileOfFilesText(number_, count_) + " ·" : "") +
             progress_text::Figures(outcome_.sent, outcome_.total, clock_() - started_);
      break;
    case Phase::SendingToSeveral:
      text = ConvertersSendingText(converters_);
      // Figures appear only once a total is known.
      if (outcome_.total > 0) text += "\n" + progress_text::Figures(outcome_.sent, outcome_.total, clock_() - started_);
      break;
    case Phase::Result:
      // A text that was set as it stands wins over the outcome's result.
      text = said_.empty() ? ResultText(outcome_) : said_;
      // Where the upload went, not where nothing went.
      if (!target_.empty() && (said_.empty() || said_is_run_)) text += " " + target_;
      break;
  }
  // The first call always reaches the view, even with an empty text.
  if (anything_shown_ && text == shown_) return;
  anything_shown_ = true;
  shown_ = text;
  view_.SetStatusAreaText(text);
}
