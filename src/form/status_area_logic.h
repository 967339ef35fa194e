// Which text the window's status area shows when: while idle the name the device will show
// and whether the converter is attached, during an upload its progress, after it the
// result until the next action (an edit of the name, a file chosen, Transmit).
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
  // A file was chosen; name: the name field's text afterwards; problem: what keeps the file
  // from being sent (ChosenFileProblemText), said until another is chosen or Transmit, or "".
  void FileChosen(const std::u16string& name, const std::string& problem = "");
  void PresenceChanged(Presence presence);

  // An upload of name starts; the converter is being opened.
  void TransferStarted(const std::u16string& name);
  // The stream starts: the file has total bytes.
  void ProgressStarted(uint64_t total);
  // sent data bytes have reached the device.
  void Progress(uint64_t sent);
  void TransferEnded(TransferResult result);
  // The upload ended with a file error.
  void TransferFailed(FileErrorKind kind);

  Presence presence() const { return presence_; }

  static double SteadySeconds();

 private:
  enum class Phase { Idle, Opening, Sending, Result };
  void Show();

  FormView& view_;
  Clock clock_;
  Phase phase_ = Phase::Idle;
  std::u16string name_;
  std::string problem_;
  Presence presence_ = Presence::Unknown;
  TransferOutcome outcome_;
  double started_ = 0;
  std::string shown_;
  bool anything_shown_ = false;
};
