#include "open_dialog.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr const char* kLastFolderKey = "FileDialog/LastFolder";

QSettings Settings() { return QSettings(kSettingsOrganization, kSettingsApplication); }

}  // namespace

void FileOpenDialog::Configure(QFileDialog& dialog) const {
  // Qt's own dialog: a platform's native open dialog may refuse names of files that do
  // not exist.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Several files selected in the list or the details are returned together; a name typed
  // alone is returned as typed.
  for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
    if (view->objectName() == "listView" || view->objectName() == "treeView")
      view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  dialog.setNameFilter(QCoreApplication::translate("FileOpenDialog", "Файлы mp3") + " (*.mp3)");
  dialog.setDefaultSuffix(QString());
  if (!last_choice_.isEmpty()) {
    dialog.selectFile(last_choice_);
    return;
  }
  const QString last_folder = Settings().value(kLastFolderKey).toString();
  dialog.setDirectory(!last_folder.isEmpty() && QDir(last_folder).exists()
                          ? last_folder
                          : QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
}

QStringList FileOpenDialog::Execute(QWidget* parent) {
  QFileDialog dialog(parent);
  Configure(dialog);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.contains(QString())) return {};
  last_choice_ = chosen.front();
  Settings().setValue(kLastFolderKey, QFileInfo(last_choice_).absolutePath());
  return chosen;
}
