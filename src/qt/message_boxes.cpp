#include "message_boxes.h"

#include <QApplication>
#include <QMessageBox>

#include "D2XXUnit.h"

namespace {

void ShowCritical(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace

void ShowDeviceErrorBox(const std::string& text) {
  ShowCritical(QApplication::activeWindow(), QStringLiteral("Error"), QString::fromStdString(text));
}

void InstallDeviceErrorBox() { D2XXUnit::SetMessageBox(ShowDeviceErrorBox); }

void ShowDefaultErrorBox(QWidget* parent, const QString& text) {
  ShowCritical(parent, QCoreApplication::applicationName(), text + u'.');
}
