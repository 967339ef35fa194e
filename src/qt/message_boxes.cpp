#include "message_boxes.h"

#include <QApplication>
#include <QMessageBox>

#include "error_hints.h"

namespace {

DeviceErrorReason& Reason() {
  static DeviceErrorReason reason;
  return reason;
}

void ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace

void ShowDeviceErrorBox(const std::string& text, FT_STATUS status) {
  const std::string reason = Reason() ? Reason()(status) : "";
  ShowBox(QMessageBox::Critical, QApplication::activeWindow(), QStringLiteral("Error"),
          QString::fromStdString(DeviceBoxText(text, status, HintAudience::LinuxWindow, reason)));
}

void SetDeviceErrorReason(DeviceErrorReason reason) { Reason() = std::move(reason); }

void ShowDefaultErrorBox(QWidget* parent, const QString& text) {
  ShowBox(QMessageBox::Critical, parent, QCoreApplication::applicationName(), text + u'.');
}

void ShowWarningBox(QWidget* parent, const QString& text) {
  ShowBox(QMessageBox::Warning, parent, QCoreApplication::applicationName(), text);
}
