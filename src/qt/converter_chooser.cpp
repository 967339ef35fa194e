/*
 * Runs a modal dialog with one row per converter and returns the indices of the rows selected when
 * it is accepted. Rows that ConverterChoosable rejects are greyed and never returned. A static
 * guarded pointer to the dialog on the stack lets CloseShownChooser cancel it while exec runs.
 */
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
#include "run_window_texts.h"
#include "status_area_texts.h"

namespace {

// Guarded pointer to the dialog being run; QPointer turns null when that stack dialog is
// destroyed, so a later CloseShownChooser does nothing.
QPointer<QDialog>& Shown() {
  static QPointer<QDialog> shown;
  return shown;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

std::optional<std::vector<size_t>> ChooseConvertersModally(QWidget* parent, const std::vector<AttachedDevice>& converters,
                                                           const std::vector<size_t>& preselected) {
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
  // Ctrl-click, Shift-click and Ctrl+A; a plain click or arrow key chooses one.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  std::vector<QTreeWidgetItem*> choosable;
  std::vector<QTreeWidgetItem*> chosen;
  for (size_t i = 0; i < converters.size(); ++i) {
    const AttachedDevice& converter = converters[i];
    auto* row = new QTreeWidgetItem(list, {Text(ConverterSerialText(converter)), Text(ConverterPlaceText(converter)),
                                           Text(ConverterAccessText(converter, converters))});
    // The converter's index rides in the row, so the result maps back into converters even though
    // unchoosable rows are skipped.
    row->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    if (!ConverterChoosable(converter, converters)) {
      // Greyed and unselectable, and kept out of choosable, so neither All nor the result can
      // include it.
      row->setFlags(row->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
      continue;
    }
    choosable.push_back(row);
    if (std::find(preselected.begin(), preselected.end(), i) != preselected.end()) chosen.push_back(row);
  }
  // When none of preselected is choosable, the first choosable row is selected instead; with no
  // choosable row nothing is.
  if (chosen.empty() && !choosable.empty()) chosen.push_back(choosable.front());
  // Every column and row in view.
  int width = 2 * list->frameWidth();
  for (int column = 0; column < list->columnCount(); ++column) {
    list->resizeColumnToContents(column);
    // Each column gets one average character of slack; with horizontal scrolling off, the minimum
    // width must hold them all.
    width += list->columnWidth(column) + list->fontMetrics().averageCharWidth();
  }
  // At least one row of height even for an empty list; e.g. three rows of 20 pixels with a 1-pixel
  // frame need 3*20+2+4 = 66.
  const int rows = std::max(1, list->topLevelItemCount());
  list->setMinimumSize(width, rows * list->sizeHintForRow(0) + 2 * list->frameWidth() + 4);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  layout->addWidget(list);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* all = buttons->addButton(Text(ConverterChooserAll()), QDialogButtonBox::ActionRole);
  all->setObjectName("All");
  // Enter after All is OK's, and the keys go on to the list.
  all->setAutoDefault(false);
  QObject::connect(all, &QPushButton::clicked, &dialog, [list, choosable] {
    for (QTreeWidgetItem* row : choosable) row->setSelected(true);
    list->setFocus();
  });
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  buttons->button(QDialogButtonBox::Cancel)->setText(Text(ConverterChooserCancel()));
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setDefault(true);
  const auto selection_changed = [list, ok] { ok->setEnabled(!list->selectedItems().isEmpty()); };
  QObject::connect(list, &QTreeWidget::itemSelectionChanged, &dialog, selection_changed);
  // Makes the first chosen row current for the keyboard without changing the selection set below.
  if (!chosen.empty()) list->setCurrentItem(chosen.front(), 0, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem* row : chosen) row->setSelected(true);
  // Run once by hand: the signal fires only on changes, and OK must start disabled when nothing is
  // selected.
  selection_changed();
  list->setFocus();

  Shown() = &dialog;
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<size_t> indices;
  for (QTreeWidgetItem* row : choosable) {
    if (row->isSelected()) indices.push_back(static_cast<size_t>(row->data(0, Qt::UserRole).toULongLong()));
  }
  // An accept with no choosable row selected is reported like Cancel.
  if (indices.empty()) return std::nullopt;
  return indices;
}

void CloseShownChooser() {
  // reject makes exec return Rejected, so the chooser yields nothing.
  if (Shown()) Shown()->reject();
}
