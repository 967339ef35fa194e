/*
 * Builds the application's message boxes, each a QMessageBox on the stack run with exec,
 * plain-text, application-modal and widened to fit its title. Two static slots are shared: the
 * device-error reason callback that SetDeviceErrorReason fills, and a guarded pointer to the box
 * being shown, which CloseShownBox uses to end it early. PrintBoxText writes a box's text to
 * standard error instead.
 */
#include "message_boxes.h"

#include <cstdio>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QPointer>

#include "error_hints.h"
#include "printable_text.h"

namespace {

DeviceErrorReason& Reason() {
  static DeviceErrorReason reason;
  return reason;
}

QPointer<QMessageBox>& Shown() {
  static QPointer<QMessageBox> shown;
  return shown;
}

// Wide enough for the window manager to show the whole title beside its buttons: a box with
// a short text would otherwise be narrower than its title.
void FitTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  QFont bold = box.font();
  bold.setBold(true);
  // Room for the title bar's buttons, reckoned as five title-bar heights.
  const int title_bar_buttons = 5 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + title_bar_buttons;
  // A zero-height spacer in a new bottom row across all columns sets the box's minimum width
  // without taking space.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

void ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  FitTitle(box);
  // Outside text in it (a file's name) is shown as it is, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  // Set before exec so CloseShownBox can reach the box while it runs; the QPointer nulls itself
  // when the box is destroyed.
  Shown() = &box;
  box.exec();
}

}  // namespace

QString DeviceErrorBoxText(const std::string& text, FT_STATUS status) {
  // Until SetDeviceErrorReason is called the reason is empty.
  const std::string reason = Reason() ? Reason()(status) : "";
  return QString::fromStdString(DeviceBoxText(text, status, HintAudience::LinuxWindow, reason));
}

void ShowDeviceErrorBox(const std::string& text, FT_STATUS status) {
  ShowBox(QMessageBox::Critical, QApplication::activeWindow(), QStringLiteral("Error"),
          DeviceErrorBoxText(text, status));
}

void SetDeviceErrorReason(DeviceErrorReason reason) { Reason() = std::move(reason); }

void ShowDefaultErrorBox(QWidget* parent, const QString& text) {
  ShowBox(QMessageBox::Critical, parent, QCoreApplication::applicationName(), text + u'.');
}

void ShowRunSummaryBox(QWidget* parent, const QString& text) {
  ShowBox(QMessageBox::Critical, parent, QCoreApplication::applicationName(), text);
}

void ShowWarningBox(QWidget* parent, const QString& text) {
  ShowBox(QMessageBox::Warning, parent, QCoreApplication::applicationName(), text);
}

bool AskYesNoBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text,
                  QMessageBox::Yes | QMessageBox::No, parent);
  FitTitle(box);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  Shown() = &box;
  return box.exec() == QMessageBox::Yes;
}

void CloseShownBox() {
  // On a Yes/No box done(Ok) yields neither Yes nor No, so AskYesNoBox returns false, as with No.
  if (Shown()) Shown()->done(QMessageBox::Ok);
}

void PrintBoxText(const QString& text) {
  std::string lines;
  // Blank lines are dropped: A, an empty line and B print two lines, each prefixed with the
  // application's name and a colon.
  for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
    lines += QCoreApplication::applicationName().toStdString() + ": " + Printable(line.toStdString()) + "\n";
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
}
