// What the main window does, the same for every toolkit: Transmit with its running and
// close-pending state, Stop, the click on the window's surface, File, closing, and what
// the status area says (StatusAreaLogic, fed on the window's thread). Each
// handler runs guarded: an error that escapes it goes to the default error box, and the
// window goes on.
//
// The chosen files are one list; Transmit sends them in order, each as its own complete
// stream (the device opened, set up and closed for each), the first under the name field's
// text and each further one under its own name, which the name field shows as its upload
// starts. Stop, the surface click and a failing file end the run after the current file.
// Every file is checked first, as the transfer checks it: one that cannot be sent is said
// when it is chosen, and refuses Transmit before anything else is done. Files whose names
// would be equal on the device are asked about next; with several
// converters of the description attached, the user chooses one or several, and the choice
// holds while they stay attached, can still be told apart by their serial numbers and could
// be opened.
//
// To several converters the files go at once, each converter a run of its own: a row for
// each in the run's window says how far it is and what became of it, the main window's bar
// and status area how far they are together and, at the end, what became of the run. A
// fault goes into its converter's row, never into a box of its own: one box at the end says
// what failed where. Stop, the surface click, a signal and the session's end stop them all;
// the close button lets each end the file it is sending.
//
// A run goes on a worker thread of its own, so that nothing the user does (a dialog,
// a box, a click) can delay a block, the trailer or the device's close; the window's
// thread only shows what the worker posts to it. Boxes are shown one after the other. A
// close asked for during a run happens once the run has ended and its boxes have been
// closed: the close button lets the file being sent end and sends no further one, a
// termination signal ends the run as Stop does.
#pragma once

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "attached_device.h"
#include "converter_finder.h"
#include "converter_rows.h"
#include "file_layer.h"
#include "status_area_logic.h"
#include "form_view.h"
#include "presence.h"
#include "upload_run.h"

class FormBehaviour {
 public:
  explicit FormBehaviour(FormView& view);
  // Ends a running transfer's data as Stop does and waits for the run.
  ~FormBehaviour();
  FormBehaviour(const FormBehaviour&) = delete;
  FormBehaviour& operator=(const FormBehaviour&) = delete;

  // The converters attached now, on the window's thread (throws std::runtime_error when USB
  // cannot be searched); holders: also which ones another program holds, asked for when the
  // chooser opens. Without one, Transmit opens the converter by its description.
  void SetConverterFinder(DeviceFinder find);
  // The finder's converters, watched from now on: now, then at each change the finder
  // tells of, or every two seconds when it cannot tell; while a run goes on USB is left
  // alone and the look waits until it has ended. Each look that finds the presence or the
  // converters changed goes to PresenceChanged. Also the finder for Transmit and the
  // chooser. finder outlives this, or its watch ends first.
  void WatchConverters(ConverterFinder& finder);
  // Whether the converter with the description is attached, looked at now: for the box of a
  // device that could not be found or opened.
  Presence PresenceNow() const;

  // Transmit: sends the chosen files to the device, the first under the name text, once all
  // of them have passed the check. Ignored when the name field is empty and while a run goes
  // on; after its Stop, the new run starts once the old one has ended.
  void Transmit();
  // File: the dialog; the chosen files become the list, the first ChosenFilePath and its
  // name the name text; a folder stands for its .mp3 files (Mp3FilesIn), and one without
  // any is said.
  void ChooseFile();
  // Files given otherwise (dropped onto the window, named on the command line): chosen as
  // with File. Ignored while a run goes on, as File is.
  void UseFiles(const std::vector<std::filesystem::path>& files);
  // A click on the window's surface: ends a running transfer's data after the current
  // block, sends no further file and empties the name field.
  void SurfaceClick();
  // Stop: ends a running transfer's data after the current block and sends no further file;
  // the buttons are Idle at once and the progress bar is hidden.
  void Stop();
  // The close button: true when the window may close now; during a run false: the file
  // being sent ends (at its end, or at a Stop), no further file is sent, and the window
  // closes once the run has ended.
  bool CloseRequested();
  // SIGTERM, SIGHUP, SIGINT: a running transfer ends as after Stop and the window closes
  // after it. True when the window was closed at once (no run was going on).
  bool EndOnSignal();
  // The session ends (Windows' WM_ENDSESSION): a running transfer ends as after Stop, and
  // this returns once it has ended, its closing zero bytes sent and the device closed.
  void EndSession();

  // The name field's text changed (typed, set by File, emptied by a click): the status
  // area shows the name the device will show.
  void NameEdited();
  // The converters attached changed, as the window's watcher saw them: whether the one
  // with the description is there, and the FTDI converters the watcher found.
  void PresenceChanged(Presence presence, const std::vector<AttachedDevice>& converters = {});

  // From Transmit until the window's thread has seen the run end.
  bool TransferRunning() const { return running_; }
  // While a run goes on, the name (UTF-8) of the file being sent (to several converters:
  // the one that started last); else "".
  std::string RunningFileName() const {
    return running_ && run_file_ < run_file_names_.size() ? run_file_names_[run_file_] : std::string();
  }

  // True while the data loop may go on; Stop and the surface click clear it.
  std::atomic<bool> TransferActive{false};
  // The full path of the chosen file (the first of the list); empty until a file is chosen.
  std::filesystem::path ChosenFilePath;
  // The full paths of the chosen files, in order.
  std::vector<std::filesystem::path> ChosenFiles;

 private:
  class WorkerReports;
  class RowReports;
  // A converter a run goes to: opened by this serial number, or by the description when
  // it is empty; converter: as the finder listed it, when it was chosen among several.
  struct Target {
    std::string serial;
    AttachedDevice converter;
  };

  template <typename Handler>
  void Guarded(Handler handler);
  // On the window's thread: the run's file starts under name.
  void ShowFileStarting(size_t index, const std::u16string& name);
  // On the window's thread: how the run's file ended, or the text of an error that escaped
  // its transfer.
  void FileEnded(size_t index, const TransferEnd& end, const std::string& error);
  // On the window's thread, once the workers are done.
  void RunEnded();
  // What a run to one converter shows at its end.
  void RunOfOneEnded();
  // Shows box after the boxes before it have been closed.
  void QueueBox(std::function<void()> box);
  void CloseIfPending();
  void Choose(const std::vector<std::filesystem::path>& given);
  // False when a file cannot be sent, after the status area and a box have said which and why.
  bool AllSendable(const std::vector<std::filesystem::path>& files);
  // False when the user would not send files whose names are equal on the device.
  bool SameNamesAccepted(const std::vector<std::filesystem::path>& files, const std::vector<std::u16string>& names);
  // The converters to send to, nothing when the user cancelled the choice or a chosen one
  // went.
  std::optional<std::vector<Target>> ChooseTargets();
  // The run to several converters starts.
  void StartRows(const std::vector<std::filesystem::path>& files, const std::vector<std::u16string>& names,
                 const std::vector<Target>& targets);
  // On the window's thread: a row changed, its file ended, its converter's run ended.
  void ShowRow(size_t row);
  void RowFileEnded(size_t row, const TransferEnd& end, const std::string& error);
  void RowEnded(size_t row);
  // The attached converters with the description; none when USB cannot be searched.
  std::vector<AttachedDevice> Matching(const std::vector<AttachedDevice>& converters) const;
  std::vector<AttachedDevice> FindMatching(bool holders) const;
  // The status area's "to SERIAL", and the choice forgotten once one of its converters went
  // or another with its serial number came.
  void ShowTarget(const std::vector<AttachedDevice>& matching);
  // The watch's look at the converters, and one soon after a change.
  void LookForConverters();
  void LookSoon();

  FormView& view_;
  StatusAreaLogic status_area_{view_};
  DeviceFinder find_converters_;
  // The converters chosen among several, while attached; the last ones chosen, chosen when
  // the chooser opens again.
  std::vector<std::string> chosen_serials_;
  std::vector<std::string> preselected_serials_;
  std::unique_ptr<WorkerReports> reports_;
  // A run to several converters: its rows, a worker's reports per row, and how far the main
  // progress bar's figures are shifted to fit.
  std::unique_ptr<ConverterRows> rows_;
  std::vector<std::unique_ptr<RowReports>> row_reports_;
  unsigned progress_shift_ = 0;
  std::unique_ptr<UploadRun> run_;
  bool watched_ = false;       // the finder tells of changes
  bool look_soon_ = false;     // a look soon is waiting
  // What the watch last said: the presence, and the serial numbers and descriptions.
  std::optional<Presence> reported_;
  std::vector<std::pair<std::string, std::string>> reported_converters_;
  bool running_ = false;
  bool close_pending_ = false;
  // Transmit came after Stop, before the run had ended.
  bool transmit_pending_ = false;
  std::deque<std::function<void()>> boxes_;
  bool box_showing_ = false;
  // The run's names: the first is put back into the name field when the run has ended.
  std::vector<std::u16string> run_names_;
  size_t run_file_ = 0;
  std::vector<std::string> run_file_names_;
};
