// OpenDialog1: the file-open dialog of the File button, behind an interface so that the
// window can be driven without a real dialog.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

class OpenDialog {
 public:
  virtual ~OpenDialog() = default;
  // Shows the dialog modally over parent. The chosen names in order, or none when the user
  // cancelled or the dialog failed.
  virtual QStringList Execute(QWidget* parent) = 0;
};

// One file or several selected together, "Файлы mp3 (*.mp3)" ("MP3 files" in English),
// the name of a file that does not exist accepted and returned as typed (no default suffix),
// offering the first of the last choice again; the first time in a run it starts in the folder of the last choice of an earlier
// run (kept in the settings, kSettingsOrganization/kSettingsApplication, key
// FileDialog/LastFolder) or, without one, in the user's music folder.
inline constexpr const char* kSettingsOrganization = "zagruzchik";
inline constexpr const char* kSettingsApplication = "zagruzchik";
class FileOpenDialog : public OpenDialog {
 public:
  QStringList Execute(QWidget* parent) override;

 private:
  void Configure(QFileDialog& dialog) const;

  QString last_choice_;
};
