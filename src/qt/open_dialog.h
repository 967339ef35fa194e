// OpenDialog1: the file-open dialog of the File button, behind an interface so that the
// window can be driven without a real dialog.
#pragma once

#include <optional>

#include <QString>

class QFileDialog;
class QWidget;

class OpenDialog {
 public:
  virtual ~OpenDialog() = default;
  // Shows the dialog modally over parent. The chosen name, or nothing when the user
  // cancelled or the dialog failed.
  virtual std::optional<QString> Execute(QWidget* parent) = 0;
};

// One file, "Файлы mp3 (*.mp3)" ("MP3 files" in English), names of files that do not exist accepted and returned as typed (no
// default suffix), starting in the user's music folder, offering the last choice again.
class FileOpenDialog : public OpenDialog {
 public:
  std::optional<QString> Execute(QWidget* parent) override;

 private:
  void Configure(QFileDialog& dialog) const;

  QString last_choice_;
};
