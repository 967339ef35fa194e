// Helpers of the window tests: a file dialog that answers as the test says, and a watcher
// that reads the next message box and presses its OK button.
#pragma once

#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "open_dialog.h"

class ScriptedDialog : public OpenDialog {
 public:
  QStringList Execute(QWidget*) override {
    ++shown;
    return answer;
  }
  QStringList answer;
  int shown = 0;
};

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QMessageBox::StandardButton> buttons;
  bool ok_is_default = false;
  bool ok_is_escape = false;
  Qt::WindowModality modality = Qt::NonModal;
  Qt::TextFormat format = Qt::AutoText;
};

// Collects every message box that opens while it lives and closes it with OK.
class BoxWatcher {
 public:
  BoxWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) continue;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (!box->property("seen").toBool()) {
          box->setProperty("seen", true);
          SeenBox seen{box->windowTitle(), box->text(),          box->icon(),         {}, false,
                       false,               box->windowModality(), box->textFormat()};
          for (QAbstractButton* button : box->buttons()) seen.buttons.push_back(box->standardButton(button));
          seen.ok_is_default = ok != nullptr && static_cast<QAbstractButton*>(box->defaultButton()) == ok;
          seen.ok_is_escape = ok != nullptr && box->escapeButton() == ok;
          boxes.push_back(seen);
        }
        // Again on every tick while the box stays: a click that came before the box's own event
        // loop took it is lost (seen with Qt 6.8), and the box would then wait for ever.
        if (ok != nullptr) ok->click();
      }
    });
    timer_.start(5);
  }

  QList<SeenBox> boxes;

 private:
  QTimer timer_;
};
