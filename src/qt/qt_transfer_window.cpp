/*
 * Implements the transfer's window interface on the main form's widgets and lets the caller drain
 * the Qt event loop.
 */
#include "qt_transfer_window.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include "Unit1.h"
#include "message_boxes.h"

std::u16string QtTransferWindow::NameText() {
  const QString text = form_.Edit1->text();
  // Copies the field's UTF-16 code units as they are, size() of them, without conversion.
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

void QtTransferWindow::SetButtonsState(ButtonsState state) {
  // Idle enables Transmit and File and disables Stop; any other state inverts all three.
  const bool idle = state == ButtonsState::Idle;
  form_.Button1->setEnabled(idle);
  form_.Button2->setEnabled(idle);
  form_.BitBtn1->setEnabled(!idle);
}

void QtTransferWindow::StartProgress(uint32_t maximum) {
  // A range of 0..0 would turn the bar into a busy indicator; an empty file shows an
  // empty bar instead.
  form_.ProgressBar1->setRange(0, maximum == 0 ? 1 : static_cast<int>(maximum));
  form_.ProgressBar1->setValue(0);
  form_.ProgressBar1->show();
}

void QtTransferWindow::SetProgressPosition(uint32_t position) {
  form_.ProgressBar1->setValue(static_cast<int>(position));
}

void QtTransferWindow::ProcessPendingEvents() { ProcessAllPendingEvents(); }

void QtTransferWindow::ShowWarning(const std::string& text) {
  ShowWarningBox(&form_, QString::fromStdString(text));
}

void ProcessAllPendingEvents() {
  // Posted events first, then the dispatcher runs until a pass handles nothing; without a
  // dispatcher only posted events are handled.
  QCoreApplication::sendPostedEvents();
  QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher();
  if (dispatcher == nullptr) return;
  while (dispatcher->processEvents(QEventLoop::AllEvents)) {
  }
}
