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
  // The modal chooser of the converter: converters listed with their serial numbers, where
  // they are plugged in and whether they can be opened; the index of the one chosen, or
  // nothing for Cancel. Only those ConverterChoosable may be chosen.
  virtual std::optional<size_t> ChooseConverter(const std::vector<AttachedDevice>& converters) = 0;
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
};
