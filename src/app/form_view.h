// What the form behaviour needs of a window, beyond what a transfer drives: each
// toolkit's TForm1 implements it over its controls.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "transfer.h"

class FormView : public TransferWindow {
 public:
  // Puts text into the name field (a file's name, or nothing).
  virtual void SetNameText(const std::filesystem::path& text) = 0;
  virtual void HideProgress() = 0;
  // The file-open dialog: the chosen path, or nothing when it was cancelled.
  virtual std::optional<std::filesystem::path> AskForFile() = 0;
  // The box for an error that escaped a handler: the error's text and a full stop, the
  // application's title, error icon, one OK button.
  virtual void ShowDefaultErrorBox(const std::string& text) = 0;
  // Closes the window for good: the program ends.
  virtual void CloseWindow() = 0;
  // Puts text (UTF-8, lines separated by "\n") into the status area below the progress bar.
  virtual void SetStatusText(const std::string& text) = 0;
};
