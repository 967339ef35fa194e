#include "message_boxes.h"

#include <QApplication>
#include <QMessageBox>


namespace {

void ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace

void ShowDeviceErrorBox(const std::string& text, FT_STATUS) {
  ShowBox(QMessageBox::Critical, QApplication::activeWindow(), QStringLiteral("Error"), QString::fromStdString(text));
}


void ShowDefaultErrorBox(QWidget* parent, const QString& text) {
  ShowBox(QMessageBox::Critical, parent, QCoreApplication::applicationName(), text + u'.');
}

void ShowWarningBox(QWidget* parent, const QString& text) {
  ShowBox(QMessageBox::Warning, parent, QCoreApplication::applicationName(), text);
}
