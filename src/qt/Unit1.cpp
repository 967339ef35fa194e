#include "Unit1.h"

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <exception>
#include <filesystem>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

#include "converter_chooser.h"
#include "form_scaling.h"
#include "message_boxes.h"
#include "printable_text.h"
#include "status_area_fit.h"

#include "chip.xpm"

TForm1* Form1 = nullptr;

namespace {

constexpr QPoint kDesignedPosition{192, 107};
// The status area's top left corner on the surface, under the progress bar (40, 112, 233 x
// 16), and its margins to the window's right and bottom edges.
constexpr QPoint kStatusAreaPosition{40, 132};
constexpr int kStatusAreaMargin = 6;

}  // namespace

TForm1::TForm1(std::unique_ptr<OpenDialog> dialog, QWidget* parent)
    : QWidget(parent), OpenDialog1(std::move(dialog)) {
  setupUi(this);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(QPixmap(chip_xpm));
  later_.setSingleShot(true);
  connect(&later_, &QTimer::timeout, this, [this] {
    // The task may ask for the next one.
    const std::function<void()> task = std::move(later_task_);
    if (task) task();
  });

  setBackgroundRole(QPalette::Button);
  ScrollBox->viewport()->setBackgroundRole(QPalette::Button);
  ScrollBox->viewport()->setAutoFillBackground(true);
  Surface->setBackgroundRole(QPalette::Button);
  // A click on the bar is the bar's, as with the window's other controls.
  ProgressBar1->setAttribute(Qt::WA_NoMousePropagation);
  ScaleControls();

  // A child of the scroll area's viewport, outside the surface: the controls' extent and so
  // the scroll bars stay as designed.
  StatusArea = new QLabel(ScrollBox->viewport());
  StatusArea->setObjectName("StatusArea");
  StatusArea->setTextFormat(Qt::PlainText);
  StatusArea->setWordWrap(true);
  StatusArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  StatusArea->setFocusPolicy(Qt::NoFocus);
  StatusArea->setAttribute(Qt::WA_TransparentForMouseEvents);
  Surface->installEventFilter(this);
  ScrollBox->viewport()->installEventFilter(this);
  PlaceStatusArea();
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Behaviour.NameEdited(); });
  setAcceptDrops(true);

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);

  move(kDesignedPosition);
  // The frame is not known before the window manager has framed the window; the outer
  // size is fitted when the window first becomes active.
  resize(designed_outer_size_);
  Button1->setFocus();
  Behaviour.NameEdited();
}

void TForm1::ScaleControls() {
  const FormScale scale = FormScaleFor(fontMetrics().height(), logicalDpiY());
  for (QWidget* control : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(Edit1),
                           static_cast<QWidget*>(Button2), static_cast<QWidget*>(ProgressBar1),
                           static_cast<QWidget*>(BitBtn1)})
    control->setGeometry(Scaled(control->geometry(), scale));
  Surface->setFixedSize(Scaled(Surface->size(), scale));
  designed_outer_size_ = Scaled(designed_outer_size_, scale);
  scale_ = scale;
}

void TForm1::PlaceStatusArea() {
  const QPoint corner = Surface->pos() + Scaled(QRect(kStatusAreaPosition, QSize()), scale_).topLeft();
  const int margin = Scaled(QSize(kStatusAreaMargin, 0), scale_).width();
  const QSize room = ScrollBox->viewport()->size() - QSize(corner.x() + margin, corner.y() + margin);
  StatusArea->setGeometry(QRect(corner, room.expandedTo(QSize(0, 0))));
  ShowStatusAreaText();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Surface && event->type() == QEvent::Move) ||
      (watched == ScrollBox->viewport() && event->type() == QEvent::Resize))
    PlaceStatusArea();
  return QWidget::eventFilter(watched, event);
}

namespace {

// The local files a drop carries, in order, as the bytes of their names (a name that is not
// UTF-8 stays as it is); none unless every one is local.
std::vector<std::filesystem::path> DroppedFiles(const QMimeData* data) {
  std::vector<std::filesystem::path> files;
  if (data == nullptr) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    const QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    files.emplace_back(((host.isEmpty() ? QByteArray() : "//" + host) + path).toStdString());
  }
  return files;
}

std::filesystem::path LocalPath(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Not during a transfer, when File is greyed out too.
  if (Button2->isEnabled() && !DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const std::vector<std::filesystem::path> files = DroppedFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  Behaviour.UseFiles(files);
}

void TForm1::EndOnSignal() {
  // No box may hold the ending program: one shown now closes, and those still to come go to
  // standard error.
  ending_ = true;
  CloseShownBox();
  CloseShownChooser();
  // Also from inside the file dialog.
  if (Behaviour.EndOnSignal()) QCoreApplication::quit();
}

std::u16string TForm1::NameText() {
  const QString text = Edit1->text();
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

void TForm1::SetButtonsState(ButtonsState state) {
  const bool idle = state == ButtonsState::Idle;
  Button1->setEnabled(idle);
  Button2->setEnabled(idle);
  BitBtn1->setEnabled(!idle);
}

void TForm1::StartProgress(uint32_t maximum) {
  // A range of 0..0 would turn the bar into a busy indicator; an empty file shows an
  // empty bar instead.
  ProgressBar1->setRange(0, maximum == 0 ? 1 : static_cast<int>(maximum));
  ProgressBar1->setValue(0);
  ProgressBar1->show();
}

void TForm1::SetProgressPosition(uint32_t position) { ProgressBar1->setValue(static_cast<int>(position)); }

void TForm1::ShowWarning(const std::string& text) {
  if (ending_) return PrintBoxText(QString::fromStdString(text));
  ShowWarningBox(this, QString::fromStdString(text));
}

void TForm1::SetNameText(const std::filesystem::path& text) {
  Edit1->setText(QFile::decodeName(QByteArray::fromStdString(text.native())));
}

void TForm1::HideProgress() { ProgressBar1->hide(); }

std::vector<std::filesystem::path> TForm1::AskForFiles() {
  std::vector<std::filesystem::path> files;
  for (const QString& name : OpenDialog1->Execute(this)) files.push_back(LocalPath(name));
  return files;
}

bool TForm1::AskYesNo(const std::string& text) {
  // An ending program sends nothing more.
  if (ending_) return false;
  return AskYesNoBox(this, QString::fromStdString(text));
}

std::optional<std::vector<size_t>> TForm1::ChooseConverters(const std::vector<AttachedDevice>& converters,
                                                            const std::vector<size_t>& preselected) {
  if (ending_) return std::nullopt;
  return ChooseConvertersModally(this, converters, preselected);
}

void TForm1::PrintDriverDiagnostic(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, Printable(line).c_str());
}

void TForm1::ShowDeviceErrorBox(const std::string& text, FT_STATUS status) {
  if (ending_) return PrintBoxText(DeviceErrorBoxText(text, status));
  ::ShowDeviceErrorBox(text, status);
}

void TForm1::ShowDefaultErrorBox(const std::string& text) {
  if (ending_) return PrintBoxText(QString::fromStdString(text + "."));
  ::ShowDefaultErrorBox(this, QString::fromStdString(text));
}

void TForm1::CloseWindow() { close(); }

void TForm1::SetStatusAreaText(const std::string& text) {
  status_area_text_ = QString::fromStdString(text);
  ShowStatusAreaText();
}

void TForm1::ShowStatusAreaText() {
  const QFontMetrics metrics = StatusArea->fontMetrics();
  const int width = StatusArea->width();
  const QStringList lines = status_area_text_.split(u'\n');
  std::vector<size_t> rows;
  for (const QString& line : lines) {
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, line);
    rows.push_back(wrapped.width() > width ? kLineTooWide
                                           : static_cast<size_t>((wrapped.height() + metrics.lineSpacing() - 1) /
                                                                 metrics.lineSpacing()));
  }
  const std::vector<LineFit> fit = FitLines(rows, static_cast<size_t>(StatusArea->height() / metrics.lineSpacing()));
  QStringList shown;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const LineFit line_fit = fit[static_cast<size_t>(i)];
    if (line_fit == LineFit::Whole) shown.push_back(lines[i]);
    if (line_fit != LineFit::Shortened) continue;
    const std::u16string shortened = ShortenedToFit(lines[i].toStdU16String(), [&](const std::u16string& text) {
      // With a character's room to spare: the label wraps a line that only just fits.
      return metrics.horizontalAdvance(QString::fromStdU16String(text)) <= width - metrics.averageCharWidth();
    });
    shown.push_back(QString::fromStdU16String(shortened));
  }
  StatusArea->setText(shown.join(u'\n'));
}
void TForm1::Post(std::function<void()> task) { QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection); }

void TForm1::RunLater(int milliseconds, std::function<void()> task) {
  later_task_ = std::move(task);
  later_.start(milliseconds);
}

void TForm1::ShowRunRows(const std::vector<RunRowText>& rows) {
  if (run_window_ == nullptr) run_window_ = new RunWindow(this);
  run_window_->ShowRows(rows);
}

void TForm1::SetRunRowText(size_t row, const RunRowText& text) {
  if (run_window_ != nullptr) run_window_->SetRowText(row, text);
}

void TForm1::SetRunRowProgress(size_t row, uint32_t position, uint32_t maximum) {
  if (run_window_ != nullptr) run_window_->SetRowProgress(row, position, maximum);
}

void TForm1::ShowRunSummaryBox(const std::string& text) {
  if (ending_) return PrintBoxText(QString::fromStdString(text));
  ::ShowRunSummaryBox(this, QString::fromStdString(text));
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || outer_size_fitted_) return;
  outer_size_fitted_ = true;
  const QSize frame = frameGeometry().size() - size();
  if (!frame.isNull()) resize(designed_outer_size_ - frame);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // During a run the window stays and Stop keeps working; it closes once the file being
  // sent has ended, and the files after it are not sent.
  if (!Behaviour.CloseRequested()) {
    event->ignore();
    return;
  }
  if (run_window_ != nullptr) run_window_->close();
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
  if (rect().contains(event->position().toPoint())) Button3Click();
}
