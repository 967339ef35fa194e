// Which text the window's status area shows when: while idle the files chosen, the name the
// device will show and whether the converter is attached, during an upload its progress
// (with several files which one of how many), after it the result until the next action (an
// edit of the name, a file chosen, Transmit).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "file_layer.h"
#include "form_view.h"
#include "status_area_texts.h"
#include "transfer.h"

class StatusAreaLogic {
 public:
  // Seconds on a steady clock.
  using Clock = std::function<double()>;
  explicit StatusAreaLogic(FormView& view, Clock clock = SteadySeconds);

  // The name field's text changed: typed, set by File, emptied by a click.
  void NameEdited(const std::u16string& name);
  // Files were chosen; name: the name field's text afterwards; problem: what keeps files
  // from being sent (ChosenFilesProblemText, NoMp3FilesText), said until others are chosen
  // or Transmit, or ""; files: what is chosen when that is several (ChosenFilesText), or "".
  void FileChosen(const std::u16string& name, const std::string& problem = "", const std::string& files = "");
  void PresenceChanged(Presence presence);
  // The converter the uploads go to when several are attached ("to A5XK3RJT"), or "".
  void TargetChanged(const std::string& target);

  // A run of count files starts.
  void RunStarted(size_t count);
  // The upload of the run's file number (from 1) starts under name; the converter is being
  // opened.
  void TransferStarted(const std::u16string& name, size_t number = 1);
  // The stream starts: the file has total bytes.
  void ProgressStarted(uint64_t total);
  // sent data bytes have reached the device.
  void Progress(uint64_t sent);
  // file: the file's name (UTF-8), for what a run of several says at its end.
  void TransferEnded(TransferResult result, const std::string& file = "");
  // The upload ended with a file error.
  void TransferFailed(FileErrorKind kind, const std::string& file = "");
  // The run has ended: with several files, what became of them.
  void RunEnded();
  // A run to several converters at once starts: they are being opened.
  void ConvertersStarted(size_t converters);
  // sent of total data bytes have reached the converters, all of them together.
  void ConvertersProgress(uint64_t sent, uint64_t total);
  // The run to several converters has ended: what became of it (ConvertersResultText).
  void ConvertersEnded(const std::string& text);
  // Nothing was sent or chosen, for the reason text; said until the next action.
  void NothingSent(const std::string& text);

  Presence presence() const { return presence_; }

  static double SteadySeconds();

 private:
  enum class Phase { Idle, Opening, Sending, SendingToSeveral, Result };
  void Show();
  // With several files: the file's result goes into the run's.
  void FileEnded(const std::string& file);

  FormView& view_;
  Clock clock_;
  Phase phase_ = Phase::Idle;
  std::u16string name_;
  std::string problem_;
  std::string files_;
  std::string target_;
  std::string said_;  // a result said as it is
  bool said_is_run_ = false;  // said_ is what became of a run's files
  size_t count_ = 1;
  size_t converters_ = 0;  // of a run to several converters
  size_t number_ = 1;
  RunOutcome run_;
  double run_started_ = 0;
  Presence presence_ = Presence::Unknown;
  TransferOutcome outcome_;
  double started_ = 0;
  std::string shown_;
  bool anything_shown_ = false;
};
