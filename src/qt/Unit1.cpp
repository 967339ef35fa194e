#include "Unit1.h"

#include <exception>
#include <filesystem>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPixmap>

#include "form_scaling.h"
#include "message_boxes.h"
#include "qt_transfer_window.h"
#include "transfer.h"

#include "chip.xpm"

TForm1* Form1 = nullptr;

namespace {

constexpr QPoint kDesignedPosition{192, 107};

}  // namespace

TForm1::TForm1(std::unique_ptr<OpenDialog> dialog, QWidget* parent)
    : QWidget(parent), OpenDialog1(std::move(dialog)) {
  setupUi(this);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(QPixmap(chip_xpm));

  setBackgroundRole(QPalette::Button);
  ScrollBox->viewport()->setBackgroundRole(QPalette::Button);
  ScrollBox->viewport()->setAutoFillBackground(true);
  Surface->setBackgroundRole(QPalette::Button);
  // A click on the bar is the bar's, as with the window's other controls.
  ProgressBar1->setAttribute(Qt::WA_NoMousePropagation);
  ScaleControls();

  connect(Button1, &QPushButton::clicked, this, [this] { Handle(&TForm1::Button1Click); });
  connect(Button2, &QPushButton::clicked, this, [this] { Handle(&TForm1::Button2Click); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Handle(&TForm1::BitBtn1Click); });

  move(kDesignedPosition);
  // The frame is not known before the window manager has framed the window; the outer
  // size is fitted when the window first becomes active.
  resize(designed_outer_size_);
  Button1->setFocus();
}

void TForm1::ScaleControls() {
  const FormScale scale = FormScaleFor(fontMetrics().height(), logicalDpiY());
  for (QWidget* control : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(Edit1),
                           static_cast<QWidget*>(Button2), static_cast<QWidget*>(ProgressBar1),
                           static_cast<QWidget*>(BitBtn1)})
    control->setGeometry(Scaled(control->geometry(), scale));
  Surface->setFixedSize(Scaled(Surface->size(), scale));
  designed_outer_size_ = Scaled(designed_outer_size_, scale);
}

void TForm1::Handle(void (TForm1::*handler)()) {
  try {
    (this->*handler)();
  } catch (const std::exception& error) {
    ShowDefaultErrorBox(this, QString::fromUtf8(error.what()));
  }
  if (close_pending_ && transfers_running_ == 0) {
    close_pending_ = false;
    close();
  }
}

void TForm1::Button1Click() {
  struct Running {
    int& count;
    explicit Running(int& c) : count(c) { ++count; }
    ~Running() { --count; }
  } running(transfers_running_);
  QtTransferWindow window(*this);
  TransferActive = true;
  RunTransfer(window);
}

void TForm1::Button2Click() {
  const std::optional<QString> name = OpenDialog1->Execute(this);
  if (!name) return;
  const std::filesystem::path path(QFile::encodeName(*name).toStdString());
  ChosenFilePath = std::filesystem::absolute(path).lexically_normal();
  Edit1->setText(name->mid(name->lastIndexOf(u'/') + 1));
}

void TForm1::Button3Click() {
  TransferActive = false;
  Edit1->clear();
}

void TForm1::BitBtn1Click() {
  TransferActive = false;
  Button1->setEnabled(true);
  Button2->setEnabled(true);
  BitBtn1->setEnabled(false);
  ProgressBar1->hide();
}

void TForm1::EndOnSignal() {
  if (transfers_running_ > 0) {
    BitBtn1Click();
    close_pending_ = true;
    return;
  }
  close();
  QCoreApplication::quit();  // also from inside the file dialog or a box
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || outer_size_fitted_) return;
  outer_size_fitted_ = true;
  const QSize frame = frameGeometry().size() - size();
  if (!frame.isNull()) resize(designed_outer_size_ - frame);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // During a transfer the window stays and Stop keeps working; it closes when the
  // transfer has returned.
  if (transfers_running_ > 0) {
    close_pending_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TForm1::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  surface_pressed_ = true;
  event->accept();
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !surface_pressed_) return QWidget::mouseReleaseEvent(event);
  surface_pressed_ = false;
  event->accept();
  if (rect().contains(event->position().toPoint())) Handle(&TForm1::Button3Click);
}
