// What the main window does, the same for every toolkit: Transmit with its running and
// close-pending state, Stop, the click on the window's surface, File, closing, and what
// the status area says (StatusAreaLogic, fed on the window's thread). Each
// handler runs guarded: an error that escapes it goes to the default error box, and the
// window goes on.
//
// A transfer runs on a worker thread of its own, so that nothing the user does (a dialog,
// a box, a click) can delay a block, the trailer or the device's close; the window's
// thread only shows what the worker posts to it. Boxes are shown one after the other. A
// close asked for during a transfer (the close button, a termination signal) happens once
// the transfer has ended and its boxes have been closed.
#pragma once

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "file_layer.h"
#include "status_area_logic.h"
#include "form_view.h"

class FormBehaviour {
 public:
  // Routes the device link's error boxes to the view while alive.
  explicit FormBehaviour(FormView& view);
  // Ends a running transfer's data as Stop does and waits for the transfer.
  ~FormBehaviour();
  FormBehaviour(const FormBehaviour&) = delete;
  FormBehaviour& operator=(const FormBehaviour&) = delete;

  // Transmit: sends ChosenFilePath to the device under the name text. Ignored while a
  // transfer runs and when the name field is empty.
  void Transmit();
  // File: the dialog; the chosen file becomes ChosenFilePath and its name the name text.
  void ChooseFile();
  // A file given otherwise (dropped onto the window, named on the command line): chosen as
  // with File. Ignored while a transfer runs, as File is.
  void UseFile(const std::filesystem::path& file);
  // A click on the window's surface: ends a running transfer's data after the current
  // block and empties the name field.
  void SurfaceClick();
  // Stop: ends a running transfer's data after the current block; the buttons are Idle
  // at once and the progress bar is hidden.
  void Stop();
  // The close button: true when the window may close now; during a transfer false, and
  // the window closes once the transfer has ended.
  bool CloseRequested();
  // SIGTERM, SIGHUP, SIGINT: a running transfer ends as after Stop and the window closes
  // after it. True when the window was closed at once (no transfer was running).
  bool EndOnSignal();
  // The session ends (Windows' WM_ENDSESSION): a running transfer ends as after Stop, and
  // this returns once it has ended, its closing zero bytes sent and the device closed.
  void EndSession();

  // The name field's text changed (typed, set by File, emptied by a click): the status
  // area shows the name the device will show.
  void NameEdited();
  // The converter was attached or went, as the window's watcher saw it.
  void PresenceChanged(Presence presence);

  // From Transmit until the window's thread has seen the transfer end.
  bool TransferRunning() const { return running_; }

  // True while the data loop may go on; Stop and the surface click clear it.
  std::atomic<bool> TransferActive{false};
  // The full path of the chosen file; empty until a file is chosen.
  std::filesystem::path ChosenFilePath;

 private:
  class WorkerReports;

  template <typename Handler>
  void Guarded(Handler handler);
  // On the worker thread.
  void Work(std::u16string name, std::filesystem::path file);
  // On the window's thread, once the worker is done: how the transfer ended, or the text of
  // an error that escaped it.
  void Ended(const TransferEnd& end, const std::string& error);
  // Shows box after the boxes before it have been closed.
  void QueueBox(std::function<void()> box);
  void CloseIfPending();
  void Choose(const std::filesystem::path& chosen);

  FormView& view_;
  StatusAreaLogic status_area_{view_};
  std::thread worker_;
  bool running_ = false;
  bool close_pending_ = false;
  std::deque<std::function<void()>> boxes_;
  bool box_showing_ = false;
};
