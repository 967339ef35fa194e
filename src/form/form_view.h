// What the form behaviour needs of a window: each toolkit's TForm1 implements it over its
// controls. Every call but Post comes on the window's own thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "attached_device.h"
#include "ftd2xx_calls.h"

enum class ButtonsState { Idle, Transferring };

// The texts of a converter's row in the run's window.
struct RunRowText {
  std::string converter;  // its serial number
  std::string place;      // where it is plugged in ("bus 1, address 7"); "" when not known
  std::string file;       // which file of how many ("2 of 12: track.mp3"); "" before the first
  std::string figures;    // how far the file is ("1.2 of 4.0 MiB"), "" when none
  std::string result;     // "" while it runs; then what became of it (sent, stopped, or what failed)
  bool failed = false;    // result says a fault
};

class FormView {
 public:
  virtual ~FormView() = default;

  // The name field's text.
  virtual std::u16string NameText() = 0;
  // Puts text into the name field (a file's name, or nothing).
  virtual void SetNameText(const std::filesystem::path& text) = 0;
  // Idle: Transmit and File enabled, Stop disabled. Transferring: the reverse.
  virtual void SetButtonsState(ButtonsState state) = 0;
  // Shows the progress bar with the range 0..maximum and the position 0.
  virtual void StartProgress(uint32_t maximum) = 0;
  virtual void SetProgressPosition(uint32_t position) = 0;
  virtual void HideProgress() = 0;
  // The file-open dialog, which takes one file or several: the chosen paths in order, or
  // none when it was cancelled.
  virtual std::vector<std::filesystem::path> AskForFiles() = 0;
  // A modal box with the question text (UTF-8) and Yes and No, No the default: true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The modal chooser of converters: converters listed with their serial numbers, where
  // they are plugged in and whether they can be opened. One or several may be chosen
  // (Ctrl-click, Shift-click, Ctrl+A, and the button "All", which chooses every one that may
  // be chosen); those preselected are chosen when it opens. The indices of the chosen ones in
  // the list's order, or nothing for Cancel. Only those ConverterChoosable may be chosen.
  virtual std::optional<std::vector<size_t>> ChooseConverters(const std::vector<AttachedDevice>& converters,
                                                              const std::vector<size_t>& preselected) = 0;
  // A line of the driver's diagnostics: the reason for a failed call that the driver gave;
  // never on screen (the Linux window prints it on standard error).
  virtual void PrintDriverDiagnostic(const std::string& line) = 0;
  // The device link's box: title "Error", error icon, one OK button; modal.
  virtual void ShowDeviceErrorBox(const std::string& text, FT_STATUS status) = 0;
  // The box for an error that escaped a handler: the error's text and a full stop, the
  // application's title, error icon, one OK button.
  virtual void ShowDefaultErrorBox(const std::string& text) = 0;
  // A problem that did not keep the file from being sent.
  virtual void ShowWarning(const std::string& text) = 0;
  // Closes the window for good: the program ends.
  virtual void CloseWindow() = 0;
  // Runs task on the window's thread after everything posted before it; from any thread.
  virtual void Post(std::function<void()> task) = 0;
  // Runs task on the window's thread once milliseconds have passed; a later call replaces a
  // task still waiting.
  virtual void RunLater(int milliseconds, std::function<void()> task) = 0;
  // Puts text (UTF-8, lines separated by "\n") into the status area below the progress bar.
  virtual void SetStatusAreaText(const std::string& text) = 0;

  // A run to several converters is shown in the run's own window beside the main window, a
  // row per converter; with one converter there is none. The texts are made by the behaviour
  // (UTF-8, outside text already escaped): the view only lays them out.
  // Opens the run's window (or fills the one open anew) with these rows, each progress bar
  // empty; the window stays open after the run until the user closes it or the next run
  // to several fills it. Readable and scrollable from the keyboard.
  virtual void ShowRunRows(const std::vector<RunRowText>& rows) = 0;
  // The texts of a row, all of them.
  virtual void SetRunRowText(size_t row, const RunRowText& text) = 0;
  // The row's progress bar: position of maximum (maximum 0: empty).
  virtual void SetRunRowProgress(size_t row, uint32_t position, uint32_t maximum) = 0;
  // The one box at the end of a run to several that says what failed where: the text
  // (UTF-8, lines separated by "\n"), the application's title, error icon, one OK button.
  virtual void ShowRunSummaryBox(const std::string& text) = 0;
};
