// The main window: the name field, File, Stop and Transmit, the progress bar and the
// file-open dialog, and their handlers.
#pragma once

#include <memory>

#include <QWidget>

#include "open_dialog.h"
#include "ui_Unit1.h"

class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  explicit TForm1(std::unique_ptr<OpenDialog> dialog = std::make_unique<FileOpenDialog>(),
                  QWidget* parent = nullptr);

  // Transmit: the transfer procedure.
  void Button1Click();
  // File: choose the file to send.
  void Button2Click();
  // A left click on the window where no control takes it.
  void Button3Click();
  // Stop.
  void BitBtn1Click();
  // The session or the user asks the program to end (SIGTERM, SIGHUP, SIGINT): a running
  // transfer ends as after Stop, trailer and all, and the window closes once it has.
  void EndOnSignal();

  std::unique_ptr<OpenDialog> OpenDialog1;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Every handler runs here: an error that escapes it is shown in the default error box
  // and the window goes on; a close asked for during a transfer happens after it.
  void Handle(void (TForm1::*handler)());
  void ScaleControls();

  // The outer size the window asks for: 340 x 212 as designed, scaled like the controls.
  QSize designed_outer_size_{340, 212};
  int transfers_running_ = 0;
  bool close_pending_ = false;
  bool surface_pressed_ = false;
  bool outer_size_fitted_ = false;
};

// The one main window, set by start-up.
extern TForm1* Form1;
