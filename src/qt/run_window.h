// The run's own window beside the main window: a row per converter of a run to several,
// with its serial number, where it is plugged in, which file of how many, a progress bar
// and the figures, and at the end its result. Owned by the main window (it closes
// with it), never modal; it stays after the run until the user closes it or the next run
// to several fills it anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "form_view.h"

class QTreeWidget;

// Where the run's window of outer size goes beside the main window's frame, in room (the
// screen's free area): to its right, top edges level; below it where the right has no room;
// where neither has, to the right as far as the screen allows. Always within room.
QPoint RunWindowCorner(const QRect& main_frame, const QSize& outer, const QRect& room);

class RunWindow : public QWidget {
  Q_OBJECT

 public:
  // Progress: the bar, its text the figures; State: the figures while it sends, then the
  // result.
  enum Column { Converter, Place, File, Progress, State, ColumnCount };

  explicit RunWindow(QWidget* main_window);

  // Fills the window with these rows, each bar empty. Shown anew, it opens to the right of
  // the main window, kept on the screen, without taking the keyboard from it.
  void ShowRows(const std::vector<RunRowText>& rows);
  // A row's texts, all of them; a row it does not have is left alone.
  void SetRowText(size_t row, const RunRowText& text);
  // A row's bar: position of maximum (maximum 0: empty).
  void SetRowProgress(size_t row, uint32_t position, uint32_t maximum);

  // The rows: they take the keyboard (Tab, the arrow keys, Page Up and Down), and Ctrl+C
  // copies the selected ones as lines of tab-separated columns.
  QTreeWidget* Rows = nullptr;

 private:
  void PlaceBesideMainWindow();
  void CopySelectedRows();

  QWidget* main_window_;
};
