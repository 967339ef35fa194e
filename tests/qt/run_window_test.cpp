// The run's window beside the main window: its rows and their texts, its bars, where it
// opens, the keyboard, copying the rows.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

#include "run_window.h"

#include <memory>
#include <string>
#include <vector>

namespace {

RunRowText Row(const std::string& converter, const std::string& file = "", const std::string& result = "",
               bool failed = false) {
  return {converter, "bus 1, address 2", file, "", result, failed};
}

std::vector<RunRowText> Rows(size_t count) {
  std::vector<RunRowText> rows;
  for (size_t i = 0; i < count; ++i) rows.push_back(Row("SERIAL" + std::to_string(i)));
  return rows;
}

}  // namespace

class RunWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(192, 107, 340, 212);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    run_ = new RunWindow(main_.get());
  }

  void cleanup() { main_.reset(); }

  // A row per converter with its texts, outside text as plain text; a row's texts and bar
  // change on their own; a fault shows the error icon.
  void rowsAndTheirTexts() {
    run_->ShowRows({Row("A5XK3RJT"), Row("<b>B7Q2</b>\\x07"), Row("C9R4TZQW")});
    QVERIFY(run_->isVisible());
    QVERIFY(run_->isWindow());
    QCOMPARE(run_->parentWidget(), main_.get());
    QCOMPARE(run_->windowModality(), Qt::NonModal);
    QCOMPARE(run_->windowTitle(), QString("Upload to several converters"));
    QTreeWidget* rows = run_->Rows;
    QCOMPARE(rows->topLevelItemCount(), 3);
    QCOMPARE(rows->headerItem()->text(RunWindow::Progress), QString("Progress"));
    QCOMPARE(rows->topLevelItem(1)->text(RunWindow::Converter), QString("<b>B7Q2</b>\\x07"));
    QCOMPARE(rows->topLevelItem(1)->text(RunWindow::Place), QString("bus 1, address 2"));

    run_->SetRowText(2, {"C9R4TZQW", "bus 1, address 4", "2 of 3: track02.mp3", "1.0 of 4.0 MiB", "", false});
    run_->SetRowProgress(2, 1000, 4000);
    run_->SetRowText(0, Row("A5XK3RJT", "1 of 3: track01.mp3", "FT_Write - General IO Error...\n(50000 of 100000)", true));
    QTreeWidgetItem* running = rows->topLevelItem(2);
    QCOMPARE(running->text(RunWindow::File), QString("2 of 3: track02.mp3"));
    QCOMPARE(running->text(RunWindow::Progress), QString("1.0 of 4.0 MiB"));
    QCOMPARE(running->text(RunWindow::State), QString("1.0 of 4.0 MiB"));
    QVERIFY(running->icon(RunWindow::State).isNull());
    QCOMPARE(running->data(RunWindow::Progress, Qt::UserRole).toUInt(), 1000u);
    QCOMPARE(running->data(RunWindow::Progress, Qt::UserRole + 1).toUInt(), 4000u);
    QTreeWidgetItem* failed = rows->topLevelItem(0);
    QCOMPARE(failed->text(RunWindow::State), QString("FT_Write - General IO Error...\n(50000 of 100000)"));
    QVERIFY(!failed->icon(RunWindow::State).isNull());
    QCOMPARE(rows->topLevelItem(1)->data(RunWindow::Progress, Qt::UserRole + 1).toUInt(), 0u);
    // A row it does not have changes nothing.
    run_->SetRowText(3, Row("X"));
    run_->SetRowProgress(3, 1, 2);
    QCOMPARE(rows->topLevelItemCount(), 3);
    // The bars paint, a file longer than an int counts included.
    run_->SetRowProgress(1, 3'000'000'000u, 4'000'000'000u);
    QVERIFY(!run_->grab().isNull());
  }

  // To the right of the main window, level with it; below it where the right has no room;
  // on the screen always.
  void whereItOpens_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("corner");
    const QSize outer(600, 300);
    QTest::newRow("to the right") << QRect(192, 107, 340, 212) << outer << QPoint(540, 107);
    QTest::newRow("below: no room to the right") << QRect(500, 107, 340, 212) << outer << QPoint(500, 327);
    QTest::newRow("below, moved onto the screen") << QRect(900, 107, 340, 212) << outer << QPoint(680, 327);
    QTest::newRow("no room either: as far right as it goes") << QRect(500, 500, 340, 212) << outer
                                                              << QPoint(680, 468);
    QTest::newRow("main window partly off the screen") << QRect(-100, -50, 340, 212) << outer << QPoint(248, 0);
  }

  void whereItOpens() {
    QFETCH(QRect, main);
    QFETCH(QSize, outer);
    QFETCH(QPoint, corner);
    QCOMPARE(RunWindowCorner(main, outer, QRect(0, 0, 1280, 768)), corner);
  }

  // Ten rows in view, more scroll; on the screen, clear of the main window.
  void opensWithTenRowsInView() {
    run_->ShowRows(Rows(12));
    QVERIFY(main_->screen()->availableGeometry().contains(run_->frameGeometry()));
    QVERIFY(!run_->frameGeometry().intersects(main_->frameGeometry()));
    QTreeWidget* rows = run_->Rows;
    QVERIFY(rows->verticalScrollBar()->maximum() > 0);
    QVERIFY(rows->viewport()->height() >= 10 * rows->sizeHintForRow(0));
  }

  // Filled anew, it stays where the user put it and holds only the new rows.
  void theNextRunFillsItAnew() {
    run_->ShowRows(Rows(3));
    run_->SetRowText(0, Row("SERIAL0", "1 of 1: a.mp3", "Sent", false));
    run_->move(run_->pos() + QPoint(-40, 30));
    const QPoint moved = run_->pos();
    run_->ShowRows({Row("D1M8KX2V"), Row("E3N5PY7W")});
    QCOMPARE(run_->pos(), moved);
    QCOMPARE(run_->Rows->topLevelItemCount(), 2);
    QCOMPARE(run_->Rows->topLevelItem(0)->text(RunWindow::State), QString());
    // Closed by the user, it opens again beside the main window.
    run_->close();
    run_->ShowRows(Rows(2));
    QVERIFY(run_->isVisible());
    QVERIFY(!run_->frameGeometry().intersects(main_->frameGeometry()));
  }

  // The rows take the keyboard as the window does, Page Down scrolls them, Ctrl+A and Ctrl+C copy them as lines of
  // tab-separated columns.
  void theRowsFromTheKeyboard() {
    run_->ShowRows(Rows(30));
    run_->SetRowText(1, {"SERIAL1", "bus 1, address 3", "1 of 2: a.mp3", "2 KiB", "Stopped\tafter\n2 KiB", false});
    run_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(run_));
    QTreeWidget* rows = run_->Rows;
    QTRY_VERIFY(rows->hasFocus());
    // Nothing else takes it.
    QTest::keyClick(rows, Qt::Key_Tab);
    QVERIFY(rows->hasFocus());
    QCOMPARE(rows->verticalScrollBar()->value(), 0);
    QTest::keyClick(rows, Qt::Key_PageDown);
    QVERIFY(rows->currentIndex().row() >= 9);
    QVERIFY(rows->verticalScrollBar()->value() > 0);
    QTest::keyClick(rows, Qt::Key_Home);
    QCOMPARE(rows->verticalScrollBar()->value(), 0);

    QTest::keyClick(rows, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(rows, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QString("SERIAL0\tbus 1, address 2\t\t\t\nSERIAL1\tbus 1, address 3\t1 of 2: a.mp3\t2 KiB\tStopped after 2 KiB\n"));
    QTest::keyClick(rows, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(rows, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text().count('\n'), 30);
  }

 private:
  std::unique_ptr<QWidget> main_;
  RunWindow* run_ = nullptr;  // the main window's
};

QTEST_MAIN(RunWindowTest)
#include "run_window_test.moc"
