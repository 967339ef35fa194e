#include "open_dialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStandardPaths>

void FileOpenDialog::Configure(QFileDialog& dialog) const {
  // Qt's own dialog: a platform's native open dialog may refuse names of files that do
  // not exist.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QCoreApplication::translate("FileOpenDialog", "Файлы mp3") + " (*.mp3)");
  dialog.setDefaultSuffix(QString());
  if (last_choice_.isEmpty())
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
  else
    dialog.selectFile(last_choice_);
}

std::optional<QString> FileOpenDialog::Execute(QWidget* parent) {
  QFileDialog dialog(parent);
  Configure(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.size() != 1 || chosen.front().isEmpty()) return std::nullopt;
  last_choice_ = chosen.front();
  return last_choice_;
}
