#include "run_window.h"

#include <algorithm>
#include <string>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "run_window_texts.h"

namespace {

constexpr int kPositionRole = Qt::UserRole;
constexpr int kMaximumRole = Qt::UserRole + 1;
// Rows in view when the window opens; more scroll.
constexpr int kRowsInView = 10;
// Between the main window's frame and this one's.
constexpr int kGap = 8;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The progress column: a bar alone; the cell's text (the figures) shows in the state's
// column and its tool tip.
class ProgressDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The row's selection and focus as in the other cells, the bar over them.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const uint32_t maximum = index.data(kMaximumRole).toUInt();
    const uint32_t position = std::min(index.data(kPositionRole).toUInt(), maximum);
    QStyleOptionProgressBar bar;
    bar.initFrom(widget);
    bar.state = (option.state & QStyle::State_Enabled) | QStyle::State_Horizontal;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.direction = option.direction;
    bar.fontMetrics = option.fontMetrics;
    // Scaled to int: a file may be longer than an int can count.
    bar.minimum = 0;
    bar.maximum = 1000;
    bar.progress = maximum == 0 ? 0 : static_cast<int>(uint64_t{position} * 1000 / maximum);
    bar.textVisible = false;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {12 * option.fontMetrics.averageCharWidth(), option.fontMetrics.height() + 6};
  }
};

}  // namespace

QPoint RunWindowCorner(const QRect& main_frame, const QSize& outer, const QRect& room) {
  const QPoint right(main_frame.right() + 1 + kGap, main_frame.top());
  const QPoint below(main_frame.left(), main_frame.bottom() + 1 + kGap);
  QPoint corner = right;
  if (right.x() + outer.width() > room.right() + 1 && below.y() + outer.height() <= room.bottom() + 1) corner = below;
  // outer is no larger than room.
  corner.setX(std::clamp(corner.x(), room.left(), room.right() + 1 - outer.width()));
  corner.setY(std::clamp(corner.y(), room.top(), room.bottom() + 1 - outer.height()));
  return corner;
}

RunWindow::RunWindow(QWidget* main_window) : QWidget(main_window, Qt::Window), main_window_(main_window) {
  setObjectName("RunWindow");
  setWindowTitle(Text(RunWindowTitle()));
  // Opened by Transmit, it leaves the keyboard where it was: Stop stays a key away.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Rows = new QTreeWidget(this);
  Rows->setObjectName("RunRows");
  Rows->setColumnCount(ColumnCount);
  Rows->setHeaderLabels({Text(RunConverterHeading()), Text(RunPlaceHeading()), Text(RunFileHeading()),
                         Text(RunProgressHeading()), Text(RunStateHeading())});
  Rows->setRootIsDecorated(false);
  Rows->setItemsExpandable(false);
  Rows->setAllColumnsShowFocus(true);
  Rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Rows->setTextElideMode(Qt::ElideMiddle);
  Rows->setItemDelegateForColumn(Progress, new ProgressDelegate(Rows));
  Rows->header()->setStretchLastSection(true);
  Rows->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(Rows);
  setFocusProxy(Rows);

  auto* copy = new QAction(Rows);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &RunWindow::CopySelectedRows);
  Rows->addAction(copy);
}

namespace {

void FillRow(QTreeWidgetItem* item, const RunRowText& text) {
  item->setText(RunWindow::Converter, Text(text.converter));
  item->setText(RunWindow::Place, Text(text.place));
  item->setText(RunWindow::File, Text(text.file));
  item->setToolTip(RunWindow::File, Text(text.file));
  item->setText(RunWindow::Progress, Text(text.figures));
  item->setToolTip(RunWindow::Progress, Text(text.figures));
  // The figures while the converter sends, then its result.
  const QString state = Text(text.result.empty() ? text.figures : text.result);
  item->setText(RunWindow::State, state);
  item->setToolTip(RunWindow::State, state);
  const QStyle* style = item->treeWidget()->style();
  item->setIcon(RunWindow::State, text.failed ? style->standardIcon(QStyle::SP_MessageBoxCritical) : QIcon());
}

}  // namespace

void RunWindow::ShowRows(const std::vector<RunRowText>& rows) {
  Rows->clear();
  for (const RunRowText& text : rows) {
    auto* item = new QTreeWidgetItem(Rows);
    FillRow(item, text);
    item->setData(Progress, kPositionRole, 0u);
    item->setData(Progress, kMaximumRole, 0u);
  }
  if (Rows->topLevelItemCount() > 0) Rows->setCurrentItem(Rows->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
  for (const int column : {Converter, Place}) Rows->resizeColumnToContents(column);
  if (isVisible()) return raise();
  PlaceBesideMainWindow();
  // Theirs is the keyboard once the user turns to this window.
  Rows->setFocus();
  show();
}

void RunWindow::SetRowText(size_t row, const RunRowText& text) {
  if (row >= static_cast<size_t>(Rows->topLevelItemCount())) return;
  FillRow(Rows->topLevelItem(static_cast<int>(row)), text);
}

void RunWindow::SetRowProgress(size_t row, uint32_t position, uint32_t maximum) {
  if (row >= static_cast<size_t>(Rows->topLevelItemCount())) return;
  QTreeWidgetItem* item = Rows->topLevelItem(static_cast<int>(row));
  item->setData(Progress, kPositionRole, position);
  item->setData(Progress, kMaximumRole, maximum);
}

void RunWindow::PlaceBesideMainWindow() {
  const QFontMetrics metrics = Rows->fontMetrics();
  const int character = metrics.averageCharWidth();
  // The file's column for a name of some length, the state's for the figures and a result
  // such as "Sent «track01 »: 4,194,304 bytes in 45.5 s"; a longer text is shortened in the
  // middle until the window is widened, and its tool tip shows it whole.
  Rows->setColumnWidth(File, 22 * character);
  Rows->setColumnWidth(Progress, std::max(12 * character, Rows->header()->sectionSizeHint(Progress)));
  int width = 2 * Rows->frameWidth() + 58 * character;
  for (const int column : {Converter, Place, File, Progress}) width += Rows->columnWidth(column);
  const int row_height = std::max(Rows->sizeHintForRow(0), metrics.height() + 6);
  const int rows = std::clamp(Rows->topLevelItemCount(), 1, kRowsInView);
  const int height = Rows->header()->sizeHint().height() + rows * row_height + 2 * Rows->frameWidth() +
                     Rows->horizontalScrollBar()->sizeHint().height();

  const QRect main = main_window_->frameGeometry();
  const QScreen* screen = main_window_->screen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(main.topLeft(), QSize(width, height));
  // The frame's share, as the main window's: this one is not framed yet.
  const QSize frame = main.size() - main_window_->size();
  const QSize outer = QSize(std::min(width + frame.width(), room.width()), std::min(height + frame.height(), room.height()));
  resize(outer - frame);
  move(RunWindowCorner(main, outer, room));
}

void RunWindow::CopySelectedRows() {
  QStringList lines;
  for (int i = 0; i < Rows->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = Rows->topLevelItem(i);
    if (!item->isSelected()) continue;
    QStringList cells;
    for (int column = 0; column < ColumnCount; ++column)
      cells.push_back(item->text(column).replace(u'\n', u' ').replace(u'\t', u' '));
    lines.push_back(cells.join(u'\t'));
  }
  if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}
