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

// One file, "Файлы mp3 (*.mp3)" ("MP3 files" in English), names of files that do not
// exist accepted and returned as typed (no default suffix), offering the last choice
// again; the first time in a run it starts in the folder of the last choice of an earlier
// run (kept in the settings, kSettingsOrganization/kSettingsApplication, key
// FileDialog/LastFolder) or, without one, in the user's music folder.
inline constexpr const char* kSettingsOrganization = "zagruzchik";
inline constexpr const char* kSettingsApplication = "zagruzchik";
class FileOpenDialog : public OpenDialog {
 public:
  std::optional<QString> Execute(QWidget* parent) override;

 private:
  void Configure(QFileDialog& dialog) const;

  QString last_choice_;
};
