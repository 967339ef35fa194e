#include "converter_chooser.h"

#include <algorithm>

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "converter_choice.h"
#include "status_area_texts.h"

namespace {

QPointer<QDialog>& Shown() {
  static QPointer<QDialog> shown;
  return shown;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

std::optional<size_t> ChooseConverterModally(QWidget* parent, const std::vector<AttachedDevice>& converters) {
  QDialog dialog(parent);
  dialog.setObjectName("ConverterChooser");
  dialog.setWindowTitle(Text(ConverterChooserTitle()));
  dialog.setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(&dialog);
  auto* question = new QLabel(Text(ConverterChooserQuestion(converters.size())), &dialog);
  question->setTextFormat(Qt::PlainText);
  question->setWordWrap(true);
  layout->addWidget(question);

  auto* list = new QTreeWidget(&dialog);
  list->setObjectName("Converters");
  list->setRootIsDecorated(false);
  list->setColumnCount(3);
  list->setHeaderHidden(true);
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  QTreeWidgetItem* first = nullptr;
  for (size_t i = 0; i < converters.size(); ++i) {
    const AttachedDevice& converter = converters[i];
    auto* row = new QTreeWidgetItem(list, {Text(ConverterSerialText(converter)), Text(ConverterPlaceText(converter)),
                                           Text(ConverterAccessText(converter, converters))});
    row->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    if (!ConverterChoosable(converter, converters)) {
      row->setFlags(row->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    } else if (first == nullptr) {
      first = row;
    }
  }
  // Every column and row in view.
  int width = 2 * list->frameWidth();
  for (int column = 0; column < list->columnCount(); ++column) {
    list->resizeColumnToContents(column);
    width += list->columnWidth(column) + list->fontMetrics().averageCharWidth();
  }
  const int rows = std::max(1, list->topLevelItemCount());
  list->setMinimumSize(width, rows * list->sizeHintForRow(0) + 2 * list->frameWidth() + 4);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  layout->addWidget(list);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  buttons->button(QDialogButtonBox::Cancel)->setText(Text(ConverterChooserCancel()));
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  const auto selection_changed = [list, ok] { ok->setEnabled(!list->selectedItems().isEmpty()); };
  QObject::connect(list, &QTreeWidget::itemSelectionChanged, &dialog, selection_changed);
  if (first != nullptr) list->setCurrentItem(first);
  selection_changed();
  list->setFocus();

  Shown() = &dialog;
  if (dialog.exec() != QDialog::Accepted || list->selectedItems().isEmpty()) return std::nullopt;
  return static_cast<size_t>(list->selectedItems().front()->data(0, Qt::UserRole).toULongLong());
}

void CloseShownChooser() {
  if (Shown()) Shown()->reject();
}
