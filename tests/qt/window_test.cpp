// The main window with the driver-call test double: its controls, File, Transmit, Stop,
// a click on its surface, an error that escapes a handler, and closing during a transfer.
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

#include "converter_chooser.h"
#include "converter_finder.h"
#include "Unit1.h"
#include "expected_stream.h"
#include "ftd2xx_double.h"
#include "qt_test_support.h"
#include "run_window.h"
#include "temp_dir.h"
#include "termination_signals.h"
#include "transfer.h"
#include "window_arguments.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

namespace fake = ftd2xx_double;
using expected::Bytes;
using expected::kBlock;
// Hooks compare a write's index with this to act while the file's first block is on its way;
// kFirstDataWrite + 1 is then the second block, or the trailer when the file has only one block.
constexpr size_t kFirstDataWrite = 3;  // after the preamble, the name field and the size field

// Runs action on the window's thread and waits for it: called from the transfer's worker
// (inside a write), the user acts while that block is on its way.
void OnWindowThread(QObject* window, const std::function<void()>& action) {
  // BlockingQueuedConnection makes the calling worker wait until action has run on the window's
  // thread, so the driver write that called the hook does not return before the simulated user is
  // done. From the window's own thread this connection type would deadlock, so it is only for
  // hooks.
  QMetaObject::invokeMethod(window, action, Qt::BlockingQueuedConnection);
}

// A converter of the design's description on bus 1.
AttachedDevice Converter(const char* serial, DeviceAccess access = DeviceAccess::Available) {
  // Every converter built here has the same bus and address, so only the serial number and the
  // access tell two apart; two with one serial number are the twins that the chooser refuses.
  AttachedDevice device;
  device.serial = serial;
  device.description = "USB <-> Serial";
  device.bus = 1;
  device.address = 7;
  device.access = access;
  return device;
}

// The converters attached are the test's.
class FakeFinder : public ConverterFinder {
 public:
  // Find ignores its argument and returns whatever the test put in attached. Watch keeps no
  // callback, so the list a window sees is the one set before WatchConverters.
  std::vector<AttachedDevice> Find(bool) override { return attached; }
  bool Watch(std::function<void()>) override { return false; }
  std::vector<AttachedDevice> attached;
};

// Takes the first size bytes, for the expected stream of a transfer that stopped early; size must
// not exceed data.size().
Bytes Head(const Bytes& data, size_t size) { return Bytes(data.begin(), data.begin() + size); }

// What the program writes to standard error meanwhile, in a file of its own.
class StandardErrorCapture {
 public:
  // The real standard error is duplicated before it is replaced, and buffered output is flushed
  // first so that text written earlier does not end up in the capture file. dir_ and file_ are
  // declared before saved_, so the path exists when this body runs.
  StandardErrorCapture() : saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    // The file is created or truncated, put on descriptor 2, and the extra descriptor is closed,
    // so later writes to stderr land only in the file.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  // Restores standard error even when a test returns early after a failed check.
  ~StandardErrorCapture() { Finish(); }
  // Restores standard error and returns all that was written meanwhile; a second call only reads
  // the file again, because saved_ is -1 after the first.
  std::string Finish() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
    // Reads the whole file into a string through stream iterators; an empty capture gives an empty
    // string.
    std::ifstream in(file_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  // Holds the capture file and removes it when the capture is destroyed.
  TempDir dir_;
  std::filesystem::path file_ = dir_.path() / "stderr";
  // -1 once standard error has been restored.
  int saved_;
};

}  // namespace

// Each test gets a freshly built window from init and loses it in cleanup; the file dialog is
// scripted, and every driver call goes to the ftd2xx_double namespace, aliased as fake.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The driver double is reset before each window is built and again after it is gone, so the
    // calls and scripts of one test never leak into the next.
    ftd2xx_double::Reset();
    auto dialog = std::make_unique<ScriptedDialog>();
    // The raw pointer is taken before the dialog's ownership moves into the window; it is valid
    // only while form_ lives.
    dialog_ = dialog.get();
    form_ = std::make_unique<TForm1>(std::move(dialog));
    form_->show();
    form_->activateWindow();
    // An active window is needed by the tests that type and press Tab.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  void cleanup() {
    // The window goes first, because it watches finder_; only then is the finder's list emptied.
    form_.reset();
    finder_.attached.clear();
    ftd2xx_double::Reset();
  }

  // The controls of the design: geometry in window coordinates, the caption in the language this
  // test runs in, and whether each is enabled while idle.
  void controlTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("Transmit") << "Button1" << "QPushButton" << QRect(200, 56, 75, 25) << "Передать" << true;
    QTest::newRow("name field") << "Edit1" << "QLineEdit" << QRect(40, 32, 233, 21) << "" << true;
    QTest::newRow("File") << "Button2" << "QPushButton" << QRect(40, 56, 75, 25) << "Файл" << true;
    QTest::newRow("progress bar") << "ProgressBar1" << "QProgressBar" << QRect(40, 112, 233, 16) << "" << true;
    // Stop is greyed out while nothing is being sent.
    QTest::newRow("Stop") << "BitBtn1" << "QPushButton" << QRect(120, 56, 75, 25) << "Стоп" << false;
  }

  void controlTable() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    // Looked up by object name, so renaming a control breaks this table.
    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QVERIFY(control->inherits(kind.toLatin1()));
    // Mapped to the window because the controls sit inside a scroll area; their own geometry is
    // relative to its inner widget.
    QCOMPARE(QRect(control->mapTo(form_.get(), QPoint(0, 0)), control->size()), geometry);
    QVERIFY(control->isVisible());
    QCOMPARE(control->isEnabled(), enabled);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      QCOMPARE(button->text(), caption);
      QVERIFY(!button->isDefault());
      // Neither default nor auto-default, so no button takes Return on its own.
      QVERIFY(!button->autoDefault());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) QCOMPARE(edit->text(), caption);
  }

  void windowAndInitialState() {
    QCOMPARE(form_->windowTitle(), QString("Загрузчик"));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // Only the close button: no minimize or maximize.
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form_->font().family(), QString("MS Sans Serif"));
    QCOMPARE(form_->font().pointSize(), 8);
    // The design's outer position and size; run_window_test uses the same rectangle for its main
    // window.
    QCOMPARE(form_->pos(), QPoint(192, 107));
    QCOMPARE(form_->frameGeometry().size(), QSize(340, 212));
    QCOMPARE(form_->ScrollBox->viewport()->backgroundRole(), QPalette::Button);

    // Rendered at 32×32: a transparent corner and a black centre.
    const QImage icon = form_->windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(icon.pixelColor(16, 16), QColor(Qt::black));

    QProgressBar* bar = form_->ProgressBar1;
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
    // The bar never takes focus, which is why the Tab walk below never lands on it.
    QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
    QVERIFY(form_->Behaviour.ChosenFilePath.empty());
    QVERIFY(!form_->Behaviour.TransferActive);
  }

  // Button1 has focus at start. Tabbing into the name field selects its whole text; BitBtn1 joins
  // the Tab order only once enabled, because a disabled widget takes no focus.
  void focusAndTabOrder() {
    QCOMPARE(QApplication::focusWidget(), form_->Button1);
    form_->Edit1->setText("track01.mp3");
    // Presses Tab steps times from whatever has focus and records each widget reached, marked when
    // it is a line edit whose whole text is selected.
    const auto walk = [](int steps) {
      QStringList names;
      for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        names << QApplication::focusWidget()->objectName() +
                     (edit != nullptr && edit->selectedText() == edit->text() ? "(all selected)" : "");
      }
      return names;
    };
    // With Stop greyed out, three presses go round the whole loop and back to Transmit.
    QCOMPARE(walk(3), QStringList({"Edit1(all selected)", "Button2", "Button1"}));
    form_->BitBtn1->setEnabled(true);
    QCOMPARE(walk(4), QStringList({"Edit1(all selected)", "Button2", "BitBtn1", "Button1"}));
  }

  // A window smaller than the design shows both scroll bars instead of moving or shrinking the
  // controls.
  void resizingKeepsControlsAndShowsScrollBars() {
    form_->resize(150, 60);
    QTRY_VERIFY(form_->ScrollBox->horizontalScrollBar()->isVisible());
    QVERIFY(form_->ScrollBox->verticalScrollBar()->isVisible());
    QCOMPARE(form_->Button1->geometry(), QRect(200, 56, 75, 25));
    QCOMPARE(form_->Button1->size(), QSize(75, 25));

    form_->resize(500, 300);
    QTRY_VERIFY(!form_->ScrollBox->horizontalScrollBar()->isVisible());
    QVERIFY(!form_->ScrollBox->verticalScrollBar()->isVisible());
    // Enlarged again, the bars go, and Transmit is back at its design place relative to the
    // window.
    QCOMPARE(QRect(form_->Button1->mapTo(form_.get(), QPoint(0, 0)), form_->Button1->size()),
             QRect(200, 56, 75, 25));
  }

  // A relative answer is resolved against the current directory, and "." and ".." are removed from
  // the path; a cancelled dialog keeps the earlier choice and the name field as they were.
  void fileChoice_data() {
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    const QString here = QDir::currentPath();
    QTest::newRow("chosen") << false << "/home/user/Музыка/track01.mp3" << "/home/user/Музыка/track01.mp3"
                            << "track01.mp3";
    QTest::newRow("typed without extension, relative")
        << false << "track01" << here + "/track01" << "track01";
    QTest::newRow("expanded to a full path") << false << "/home/user/a/../Музыка/./t.mp3"
                                             << "/home/user/Музыка/t.mp3" << "t.mp3";
    QTest::newRow("cancelled") << true << "" << "/earlier/choice.mp3" << "choice.mp3";
  }

  void fileChoice() {
    QFETCH(bool, cancelled);
    QFETCH(QString, answer);
    QFETCH(QString, path);
    QFETCH(QString, name);
    form_->Behaviour.ChosenFilePath = "/earlier/choice.mp3";
    form_->Edit1->setText("choice.mp3");
    // When cancelled, answer stays empty, and an empty list from Execute is what the window reads
    // as a cancel.
    if (!cancelled) dialog_->answer = QStringList{answer};
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    // shown counts calls to Execute: one click, one dialog.
    QCOMPARE(dialog_->shown, 1);
    QCOMPARE(QString::fromStdString(form_->Behaviour.ChosenFilePath.string()), path);
    QCOMPARE(form_->Edit1->text(), name);
  }

  // A file dropped onto the window, or named on the command line, is chosen as with File;
  // a name that is not UTF-8 stays the file's name (the name field shows U+FFFD for the byte,
  // and the device gets "?").
  void fileDroppedOrGivenAsArgument_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("files");
    QTest::addColumn<QByteArray>("file_name");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("name_text");
    QTest::addColumn<QByteArray>("name_field");
    QTest::addColumn<QString>("field_text");
    const QByteArray song = "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F 02.mp3";  // "Песня 02.mp3"
    const QByteArray bad = "bad\xFF.mp3";
    // The eight bytes the device's name field gets for "Песня 02.mp3": five for the word, then "
    // 02"; field_text is how the status area shows them.
    const QByteArray song_field = "\xCF\xE5\xF1\xED\xFF 02";
    QTest::newRow("dropped") << "drop" << 1 << song << true << "Песня 02.mp3" << song_field << "Песня 02";
    QTest::newRow("on the command line") << "argument" << 1 << song << true << "Песня 02.mp3" << song_field
                                         << "Песня 02";
    // "bad\xFF.mp3" without its last four characters is "bad" and one byte, four in all, sent as
    // '?' and padded with spaces to eight: "bad?    ".
    QTest::newRow("dropped, not UTF-8") << "drop" << 1 << bad << true << "bad\uFFFD.mp3" << QByteArray("bad?    ")
                                        << "bad?    ";
    QTest::newRow("on the command line, not UTF-8")
        << "argument" << 1 << bad << true << "bad\uFFFD.mp3" << QByteArray("bad?    ") << "bad?    ";
    // One web address among the dropped entries refuses the whole drop, the file included.
    QTest::newRow("a file and a web address dropped") << "drop mixed" << 2 << song << false << "" << QByteArray() << "";
    QTest::newRow("a web address dropped") << "drop web" << 1 << song << false << "" << QByteArray() << "";
    // Zero copies of the path: no argument, so nothing is chosen.
    QTest::newRow("no argument") << "argument" << 0 << song << false << "" << QByteArray() << "";
  }

  void fileDroppedOrGivenAsArgument() {
    QFETCH(QString, how);
    QFETCH(int, files);
    QFETCH(QByteArray, file_name);
    QFETCH(bool, chosen);
    QFETCH(QString, name_text);
    QFETCH(QByteArray, name_field);
    QFETCH(QString, field_text);
    // 5000 bytes of a pattern seeded with 7, under the name from the row.
    const Bytes data = expected::Pattern(5000, 7);
    const std::filesystem::path path = dir_.Write(file_name.toStdString(), data);
    // Percent-encoding leaves '/' as it is and encodes every byte outside ASCII, the 0xFF of the
    // bad name included, so the drop carries the path's exact bytes.
    const QByteArray url = "file://" + QByteArray::fromStdString(path.native()).toPercentEncoding("/");
    if (how == "argument") {
      // As start-up takes them: the argument's bytes.
      const WindowArguments arguments =
          ParseWindowArguments(std::vector<std::filesystem::path>(static_cast<size_t>(files), path), false);
      form_->Behaviour.UseFiles(arguments.files);
    } else {
      QMimeData mime;
      QByteArray list;
      for (int i = 0; i < files; ++i) {
        const bool web = how == "drop web" || (how == "drop mixed" && i > 0);
        // Entries of text/uri-list end in CR LF.
        list += (web ? QByteArray("https://example.org/a.mp3") : url) + "\r\n";
      }
      mime.setData("text/uri-list", list);
      QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
      QCoreApplication::sendEvent(form_.get(), &enter);
      // A drag is accepted only when the drop would choose a file, as the chosen column says.
      QCOMPARE(enter.isAccepted(), chosen);
      // The drop is sent even after a refused drag enter; the checks below show that it then
      // chooses nothing.
      QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
      QCoreApplication::sendEvent(form_.get(), &drop);
    }
    // Dropping or passing an argument never opens the file dialog.
    QCOMPARE(dialog_->shown, 0);
    if (!chosen) {
      QVERIFY(form_->Behaviour.ChosenFilePath.empty());
      QCOMPARE(form_->Edit1->text(), QString());
      return;
    }
    QCOMPARE(form_->Behaviour.ChosenFilePath, path);
    QCOMPARE(form_->Edit1->text(), name_text);
    QVERIFY2(form_->StatusAreaText().startsWith("Name on the device: «" + field_text + "»"),
             qPrintable(form_->StatusAreaText()));
    // Sends the file, so the name field that reaches the device can be checked byte for byte.
    QVERIFY(Transmit());
    QCOMPARE(fake::written, expected::Stream(name_field.toStdString(), data));
  }

  // A name with control or bidirectional characters, markup or bytes that are not UTF-8:
  // escaped where it enters a text, and shown as text in the status area and in the box.
  void hostileNamesAreShownAsText_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("escaped");
    // Control characters below 0x20 become \x and two hexadecimal digits.
    QTest::newRow("newline") << QByteArray("a\nb") << "a\\x0ab";
    QTest::newRow("carriage return") << QByteArray("a\rb") << "a\\x0db";
    QTest::newRow("escape") << QByteArray("a\x1b[31mb") << "a\\x1b[31mb";
    QTest::newRow("C1 control") << QByteArray("a\xC2\x9B" "b") << "a\\u009bb";
    QTest::newRow("right-to-left override") << QByteArray("a\xE2\x80\xAE" "b") << "a\\u202eb";
    // Markup is left unescaped: it is harmless only because every place it appears shows plain
    // text.
    QTest::newRow("markup") << QByteArray("<b>BOLD<font color=red>RED<br>LINE2")
                            << "<b>BOLD<font color=red>RED<br>LINE2";
    // A byte that is not valid UTF-8 becomes \x and its two digits.
    QTest::newRow("not UTF-8") << QByteArray("a\xFF" "b") << "a\\xffb";
  }

  void hostileNamesAreShownAsText() {
    QFETCH(QByteArray, name);
    QFETCH(QString, escaped);
    // The application's name is set for the box shown at Transmit.
    QCoreApplication::setApplicationName("zagruzchik");
    // A FIFO: refused by name as soon as it is chosen, and again at Transmit.
    const std::filesystem::path fifo = dir_.path() / name.toStdString();
    // A FIFO with the hostile name: choosing it must not open it, and Transmit refuses it before
    // any driver call.
    QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
    form_->Behaviour.UseFiles({fifo});
    // The box shows the full path with the escaped name, inside double quotes.
    const QString quoted = "\"" + QString::fromStdString(dir_.path().string()) + "/" + escaped + "\"";
    QCOMPARE(form_->StatusArea->textFormat(), Qt::PlainText);
    // The status line shortens the path in the middle; what is left of the name is escaped.
    const QString line = form_->StatusAreaText().section('\n', 0, 0);
    QVERIFY2(line.startsWith('"') && line.endsWith("\" cannot be sent: it is not a regular file"), qPrintable(line));
    // Where escaping changed the name, the raw name must not reach the line; for the markup row
    // escaped equals the name, so this check is skipped.
    if (escaped != QString::fromUtf8(name)) QVERIFY(!line.contains(QString::fromUtf8(name)));
    BoxWatcher watcher;
    QVERIFY(Transmit());
    // The box comes from the transfer's error path; a generous timeout lets it open on a slow
    // machine.
    QTRY_COMPARE_WITH_TIMEOUT(watcher.boxes.size(), 1, 60000);
    QCOMPARE(watcher.boxes.front().text, quoted + " is not a regular file (a pipe).");
    QCOMPARE(watcher.boxes.front().format, Qt::PlainText);
    // The driver was never called: the refusal comes before any device is opened.
    QVERIFY(fake::calls.empty());
  }

  // The name edited by hand after the choice names the stream; the chosen file is sent.
  void transmitSendsTheChosenFileAndReturnsToIdle() {
    // Two full blocks and 4464 bytes, so the third data write is a partial block.
    const Bytes data = Choose(2 * kBlock + 4464);
    form_->Edit1->setText("Песня.mp3");
    // Hidden beforehand, so the check below shows that Transmit shows the bar again.
    form_->ProgressBar1->hide();  // as an earlier Stop leaves it
    struct Seen {
      bool transmit, file, stop, bar_visible;
      int maximum, value;
    };
    std::vector<Seen> seen;
    // Skips the preamble, name and size writes, and takes a snapshot of the controls on the
    // window's thread before each data write and before the trailer.
    const auto record = [&](size_t index) {
      if (index < kFirstDataWrite) return;
      const TForm1& f = *form_;
      seen.push_back({f.Button1->isEnabled(), f.Button2->isEnabled(), f.BitBtn1->isEnabled(),
                      f.ProgressBar1->isVisible(), f.ProgressBar1->maximum(), f.ProgressBar1->value()});
    };
    // record is captured by copy and the rest by reference; the snapshot runs while the worker
    // waits inside the write.
    fake::on_write = [&, record](size_t index) { OnWindowThread(form_.get(), [&] { record(index); }); };
    QVERIFY(Transmit());

    // The stream is named after the edited "Песня.mp3": five bytes for the word, padded with three
    // spaces to eight; the data is still that of the chosen file.
    QCOMPARE(fake::written, expected::Stream("\xCF\xE5\xF1\xED\xFF   ", data));
    QCOMPARE(fake::calls.front().text, std::string("USB <-> Serial"));
    QCOMPARE(seen.size(), size_t{4});  // three blocks and the trailer
    const int length = static_cast<int>(data.size());
    // Each snapshot is taken before its block goes out, so block b shows b × kBlock: 0, then
    // kBlock, then 2 × kBlock.
    for (size_t block = 0; block < 3; ++block) {
      QVERIFY(!seen[block].transmit && !seen[block].file && seen[block].stop && seen[block].bar_visible);
      QCOMPARE(seen[block].maximum, length);
      QCOMPARE(seen[block].value, static_cast<int>(block * kBlock));
    }
    // By the trailer the bar shows the whole length.
    QCOMPARE(seen[3].value, length);
    QVERIFY(form_->Button1->isEnabled() && form_->Button2->isEnabled() && !form_->BitBtn1->isEnabled());
    // Back to idle, the value returns to 0 while the maximum keeps the last file's length.
    QCOMPARE(form_->ProgressBar1->value(), 0);
    QCOMPARE(form_->ProgressBar1->maximum(), length);
  }

  void emptyFileShowsAnEmptyBar() {
    // An empty file named "track01.mp3": without its last four characters, "track01" is sent
    // padded to eight, "track01 ".
    Choose(0);
    QVERIFY(Transmit());
    QCOMPARE(fake::written, expected::Stream("track01 ", {}));
    // Never a busy indicator (minimum = maximum = 0).
    QVERIFY(form_->ProgressBar1->maximum() > form_->ProgressBar1->minimum());
    QCOMPARE(form_->ProgressBar1->value(), 0);
  }

  // Stop ends the run and is idle at once, hiding the bar; a click on the surface ends it too, but
  // clears the name field and leaves the bar, and is not idle at once; clicks on the other
  // controls change nothing.
  void clickDuringTransfer_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<bool>("idle_at_once");
    QTest::addColumn<bool>("clears_name");
    QTest::addColumn<bool>("hides_bar");
    QTest::newRow("Stop") << "BitBtn1" << true << true << false << true;
    QTest::newRow("surface") << "Surface" << true << false << true << false;
    // Qt gives a click on a greyed-out button to the button, not to the window.
    QTest::newRow("greyed File") << "Button2" << false << false << false << false;
    QTest::newRow("greyed Transmit") << "Button1" << false << false << false << false;
    QTest::newRow("progress bar") << "ProgressBar1" << false << false << false << false;
    QTest::newRow("name field") << "Edit1" << false << false << false << false;
  }

  void clickDuringTransfer() {
    QFETCH(QString, target);
    QFETCH(bool, stops);
    QFETCH(bool, idle_at_once);
    QFETCH(bool, clears_name);
    QFETCH(bool, hides_bar);
    // Three full blocks, so a stop at the first leaves two unsent.
    const Bytes data = Choose(3 * kBlock);
    auto* widget = form_->findChild<QWidget*>(target);
    QVERIFY(widget != nullptr);
    bool transmit_enabled_after_click = false;
    fake::on_write = [&](size_t index) {
      // Clicks once only, while the first block's write is in progress.
      if (index != kFirstDataWrite) return;
      OnWindowThread(form_.get(), [&] {
        // The surface is clicked near its corner; any other widget at its centre, which is where
        // QTest clicks for an empty QPoint.
        QTest::mouseClick(widget, Qt::LeftButton, {}, target == "Surface" ? QPoint(5, 5) : QPoint());
        transmit_enabled_after_click = form_->Button1->isEnabled();
      });
    };
    QVERIFY(Transmit());

    // A stop lets the block in flight finish and sends no more, so one block goes out.
    const Bytes sent = stops ? Head(data, kBlock) : data;
    // The size field still declares the whole file's length, even when fewer bytes follow it.
    QCOMPARE(fake::written, expected::Stream("track01 ", sent, static_cast<uint32_t>(data.size())));
    QCOMPARE(transmit_enabled_after_click, idle_at_once);
    QCOMPARE(form_->Edit1->text(), clears_name ? QString() : QString("track01.mp3"));
    QCOMPARE(form_->ProgressBar1->isHidden(), hides_bar);
    QVERIFY(form_->Button1->isEnabled() && form_->Button2->isEnabled() && !form_->BitBtn1->isEnabled());
    // However it ended, the device was closed last.
    QCOMPARE(fake::CallNames().back(), std::string("FT_Close"));
  }

  // While idle, a left click on the surface or on the empty viewport clears the name field; a
  // right click, or a click on a control, does not.
  void clickWhileIdle_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("clears");
    QTest::newRow("left on the surface") << "Surface" << QPoint(5, 5) << int(Qt::LeftButton) << true;
    QTest::newRow("left beyond the controls") << "viewport" << QPoint(400, 250) << int(Qt::LeftButton) << true;
    QTest::newRow("right on the surface") << "Surface" << QPoint(5, 5) << int(Qt::RightButton) << false;
    QTest::newRow("left on the progress bar") << "ProgressBar1" << QPoint() << int(Qt::LeftButton) << false;
  }

  void clickWhileIdle() {
    QFETCH(QString, target);
    QFETCH(QPoint, pos);
    QFETCH(int, button);
    QFETCH(bool, clears);
    // Larger than the design, so the viewport reaches the point (400, 250), beyond every control.
    form_->resize(500, 320);
    form_->Behaviour.ChosenFilePath = "/music/track01.mp3";
    form_->Edit1->setText("track01.mp3");
    // Set by hand while idle: a clearing click puts it back to false, any other leaves it true, as
    // the check below expects.
    form_->Behaviour.TransferActive = true;
    QWidget* widget =
        target == "viewport" ? form_->ScrollBox->viewport() : form_->findChild<QWidget*>(target);
    QTest::mouseClick(widget, static_cast<Qt::MouseButton>(button), {}, pos);

    QCOMPARE(form_->Edit1->text().isEmpty(), clears);
    QCOMPARE(form_->Behaviour.TransferActive.load(), !clears);
    // Clearing the name field keeps the chosen file.
    QCOMPARE(form_->Behaviour.ChosenFilePath, std::filesystem::path("/music/track01.mp3"));
    QVERIFY(form_->Button1->isEnabled() && form_->Button2->isEnabled() && !form_->BitBtn1->isEnabled());
    if (clears) {
      // With the name field empty, Transmit does nothing.
      QTest::mouseClick(form_->Button1, Qt::LeftButton);
      QVERIFY(fake::calls.empty());
      QVERIFY(form_->Button1->isEnabled() && !form_->BitBtn1->isEnabled());
    }
  }

  // The chooser: one that another program holds says so; two with one serial number say why
  // neither can be chosen, and cannot be selected; OK takes only one that can be.
  void chooserSaysWhatKeepsAConverterFromBeingChosen() {
    // One converter that another program holds, and two that share a serial number.
    const std::vector<AttachedDevice> converters = {Converter("A5XK3RJT", DeviceAccess::InUse), Converter("B7Q2LMNP"),
                                                    Converter("B7Q2LMNP")};
    QStringList access;
    std::vector<bool> selectable;
    bool ok_without_choice = true;
    // A zero-time timer runs only once the chooser's modal loop is turning, which is when the
    // dialog exists.
    QTimer::singleShot(0, [&] {
      auto* list = QApplication::activeModalWidget()->findChild<QTreeWidget*>("Converters");
      QVERIFY(list != nullptr);
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // Column 2 holds the text that says why a converter can or cannot be chosen.
        access.push_back(list->topLevelItem(i)->text(2));
        selectable.push_back(list->topLevelItem(i)->flags().testFlag(Qt::ItemIsSelectable));
      }
      auto* buttons = QApplication::activeModalWidget()->findChild<QDialogButtonBox*>();
      list->clearSelection();
      // With nothing selected, OK must be greyed out.
      ok_without_choice = buttons->button(QDialogButtonBox::Ok)->isEnabled();
      // The converter in use by another program can still be chosen: row 0 comes back.
      list->setCurrentItem(list->topLevelItem(0));
      buttons->button(QDialogButtonBox::Ok)->click();
    });
    // The result is the chosen rows' indices, or nothing when the chooser is cancelled.
    QCOMPARE(ChooseConvertersModally(form_.get(), converters, {}), std::optional<std::vector<size_t>>(std::vector<size_t>{0}));
    QCOMPARE(access, QStringList({"in use by another program", "same serial number as another: they cannot be told apart",
                                  "same serial number as another: they cannot be told apart"}));
    QCOMPARE(selectable, std::vector<bool>({true, false, false}));
    QVERIFY(!ok_without_choice);
  }

  // Several at once, by mouse and keyboard, from what was preselected; the twins (rows 1 and
  // 2) never. The chosen ones come in the list's order.
  void chooserTakesSeveral_data() {
    QTest::addColumn<std::vector<size_t>>("preselected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<std::optional<std::vector<size_t>>>("chosen");
    using Chosen = std::optional<std::vector<size_t>>;
    const auto Some = [](std::vector<size_t> indices) { return Chosen(std::move(indices)); };
    // Rows 0, 3 and 4 can be chosen; 1 and 2 are the twins. With nothing preselected, the first
    // row that can be chosen is.
    QTest::newRow("none preselected: the first") << std::vector<size_t>{} << "OK" << Some({0});
    // Preselected as 4 and 3, they return in the list's order: 3, 4.
    QTest::newRow("preselected") << std::vector<size_t>{4, 3} << "OK" << Some({3, 4});
    QTest::newRow("a preselected twin is not chosen") << std::vector<size_t>{2, 4} << "OK" << Some({4});
    // Select all takes every row but the twins.
    QTest::newRow("Ctrl+A") << std::vector<size_t>{} << "Ctrl+A" << Some({0, 3, 4});
    QTest::newRow("All, then Enter") << std::vector<size_t>{3} << "All" << Some({0, 3, 4});
    QTest::newRow("Shift-click") << std::vector<size_t>{} << "Shift-click 3" << Some({0, 3});
    QTest::newRow("Ctrl-click adds") << std::vector<size_t>{0} << "Ctrl-click 4" << Some({0, 4});
    QTest::newRow("Ctrl-click takes away") << std::vector<size_t>{0, 3} << "Ctrl-click 0" << Some({3});
    QTest::newRow("a click chooses one") << std::vector<size_t>{0, 3} << "click 4" << Some({4});
    // From row 0, Down passes rows 1 and 2 and lands on 3, which alone is chosen.
    QTest::newRow("Down passes the twins") << std::vector<size_t>{} << "Down" << Some({3});
    QTest::newRow("Shift+End") << std::vector<size_t>{3} << "Shift+End" << Some({3, 4});
    // Escape cancels, and nothing is returned.
    QTest::newRow("Escape") << std::vector<size_t>{3} << "Escape" << Chosen();
  }

  void chooserTakesSeveral() {
    QFETCH(std::vector<size_t>, preselected);
    QFETCH(QString, action);
    QFETCH(std::optional<std::vector<size_t>>, chosen);
    const std::vector<AttachedDevice> converters = {Converter("A5XK3RJT", DeviceAccess::InUse), Converter("B7Q2LMNP"),
                                                    Converter("B7Q2LMNP"), Converter("C9R4TZQW"), Converter("D1M8KX2V")};
    // The list must have the keyboard when the chooser opens.
    bool list_had_the_keys = false;
    bool all_gave_them_back = true;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      auto* list = dialog->findChild<QTreeWidget*>("Converters");
      list_had_the_keys = QTest::qWaitFor([list] { return list->hasFocus(); });
      // Clicks the centre of a row, as a mouse would, with the given modifiers.
      const auto click = [list](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(list->topLevelItem(row)).center());
      };
      // For the click actions, words[1] is the row.
      const QStringList words = action.split(' ');
      if (action == "Ctrl+A") QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
      if (action == "All") QTest::mouseClick(dialog->findChild<QPushButton*>("All"), Qt::LeftButton);
      if (action == "Down") QTest::keyClick(list, Qt::Key_Down);
      if (action == "Shift+End") QTest::keyClick(list, Qt::Key_End, Qt::ShiftModifier);
      if (words[0] == "click") click(words[1].toInt(), {});
      if (words[0] == "Shift-click") click(words[1].toInt(), Qt::ShiftModifier);
      if (words[0] == "Ctrl-click") click(words[1].toInt(), Qt::ControlModifier);
      if (action == "Escape") {
        QTest::keyClick(list, Qt::Key_Escape);
      } else if (action == "All") {
        // All gave the keys back to the list, and Enter there is OK.
        all_gave_them_back = list->hasFocus();
        // Return in the list accepts, as OK does.
        QTest::keyClick(list, Qt::Key_Return);
      } else {
        // Every other action is ended with OK.
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      }
    });
    QCOMPARE(ChooseConvertersModally(form_.get(), converters, preselected), chosen);
    QVERIFY(list_had_the_keys);
    QVERIFY(all_gave_them_back);
  }

  // With several attached, All in the chooser sends the file to each at once, and the run's
  // window beside the main window shows a row each, every bar full and the row sent at the
  // end, and no box; the main window keeps its outer size. With one attached: no chooser,
  // no run's window, as before. Closing the main window closes the run's.
  void runToSeveralConvertersHasAWindowOfItsOwn_data() {
    QTest::addColumn<QStringList>("serials");
    QTest::newRow("three") << QStringList{"A5XK3RJT", "B7Q2LMNP", "C9R4TZQW"};
    QTest::newRow("one") << QStringList{"A5XK3RJT"};
  }

  void runToSeveralConvertersHasAWindowOfItsOwn() {
    QFETCH(QStringList, serials);
    // The finder is filled before the window starts watching it.
    for (const QString& serial : serials) finder_.attached.push_back(Converter(qPrintable(serial)));
    form_->Behaviour.WatchConverters(finder_);
    const Bytes data = Choose(3 * kBlock + 5);
    // The outer size before the run, to show the run's window does not grow the main one.
    const QSize outer = form_->frameGeometry().size();
    BoxWatcher watcher;
    bool chooser = false;
    if (serials.size() > 1) {
      QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // The chooser is found by its object name; without it, nothing is clicked and the check
        // below fails.
        chooser = dialog != nullptr && dialog->objectName() == "ConverterChooser";
        if (!chooser) return;
        dialog->findChild<QPushButton*>("All")->click();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      });
    }
    // Waits until every converter's transfer has ended.
    QVERIFY(Transmit());
    QCOMPARE(chooser, serials.size() > 1);
    QVERIFY(watcher.boxes.isEmpty());
    QCOMPARE(form_->frameGeometry().size(), outer);
    // One converter: no chooser, no run's window, and the stream goes to the single device as
    // before.
    if (serials.size() == 1) {
      QCOMPARE(form_->RunRows(), nullptr);
      QCOMPARE(fake::written, expected::Stream("track01 ", data));
      return;
    }

    RunWindow* run = form_->RunRows();
    QVERIFY(run != nullptr && run->isVisible());
    QVERIFY(!run->frameGeometry().intersects(form_->frameGeometry()));
    QCOMPARE(run->Rows->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
      const QTreeWidgetItem* item = run->Rows->topLevelItem(row);
      QCOMPARE(item->text(RunWindow::Converter), serials[row]);
      // Each serial number received the whole stream of its own.
      QCOMPARE(fake::written_to[serials[row].toStdString()], expected::Stream("track01 ", data));
      QVERIFY2(item->text(RunWindow::State).startsWith("Sent «track01 »"), qPrintable(item->text(RunWindow::State)));
      // UserRole holds the bytes sent and UserRole + 1 the total; both are the file's size, so
      // every bar is full.
      QCOMPARE(item->data(RunWindow::Progress, Qt::UserRole).toUInt(), static_cast<uint32_t>(data.size()));
      QCOMPARE(item->data(RunWindow::Progress, Qt::UserRole + 1).toUInt(), static_cast<uint32_t>(data.size()));
    }
    // Closing the main window also hides the run's window.
    form_->close();
    QVERIFY(!run->isVisible());
  }

  // Whatever the other lines hold, what the area shows fits its width and height, and the
  // converter's line is the last: a 250-character name is shortened in
  // the middle.
  void statusAreaFitsItsRoom() {
    // 120 + 6 + 120 + 4 = 250 characters, with MIDDLE at the centre, where shortening removes it.
    const std::string long_name = std::string(120, 'a') + "MIDDLE" + std::string(120, 'b') + ".mp3";
    const std::filesystem::path present = dir_.Write(long_name, Bytes(10, 1));
    form_->Behaviour.PresenceChanged(Presence::Attached);
    // A missing file and the same present file twice give at least three status lines, the
    // converter's line added.
    form_->Behaviour.UseFiles({dir_.path() / ("missing_" + long_name), present, present});
    QLabel* area = form_->StatusArea;
    const QStringList lines = area->text().split('\n');
    // At most as many lines as fit in the area's height at its line spacing.
    QVERIFY2(lines.size() >= 3 && lines.size() <= area->height() / area->fontMetrics().lineSpacing(),
             qPrintable(area->text()));
    // Measured with word wrap at the area's width and a height of 1 << 20, so the measured height
    // is the text's own, not the area's.
    const QRect wrapped = area->fontMetrics().boundingRect(QRect(0, 0, area->width(), 1 << 20), Qt::TextWordWrap, area->text());
    QVERIFY2(wrapped.width() <= area->width() && wrapped.height() <= area->height(), qPrintable(area->text()));
    // The middle of the long name is gone.
    QVERIFY(!area->text().contains("MIDDLE"));
    // The name loses its middle, the words around it stay.
    QVERIFY2(lines.front().startsWith("\"/") && lines.front().contains(QString::fromUtf8("…")) &&
                 lines.front().endsWith("p3\" cannot be sent: the file could not be read"),
             qPrintable(lines.front()));
    QCOMPARE(lines.back(), QString("Converter «USB <-> Serial»: attached"));
  }

  // The status area below the bar: the name as typed, the converter, the progress and the
  // result until the next action; a click on it is a click on the surface.
  void statusArea() {
    QLabel* area = form_->StatusArea;
    QVERIFY(area->isVisible());
    QCOMPARE(area->focusPolicy(), Qt::NoFocus);
    const QRect place(area->mapTo(form_.get(), QPoint(0, 0)), area->size());
    // Below the progress bar, which ends at 112 + 16 = 128, inside the window, and at least three
    // text lines high.
    QVERIFY2(place.top() > 128 && form_->rect().contains(place) && place.height() >= 3 * area->fontMetrics().height(),
             qPrintable(QString("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())));
    QCOMPARE(form_->StatusAreaText(), QString("Type a name or choose a file: with the name field empty, Transmit does nothing"));

    form_->Behaviour.PresenceChanged(Presence::Attached);
    form_->Edit1->setFocus();
    // The device's name field drops the last four characters; "Hel" has only three, so nothing is
    // left and eight spaces go out.
    QTest::keyClicks(form_->Edit1, "Hel");
    QCOMPARE(form_->StatusAreaText(), QString("Name on the device: «        » (nothing of the name is left: its last four "
                                   "characters never reach the device)\nConverter «USB <-> Serial»: attached"));
    QTest::keyClicks(form_->Edit1, "lo");
    // "Hello" keeps "H", padded to eight, and "ello" is dropped.
    QCOMPARE(form_->StatusAreaText(), QString("Name on the device: «H       » («ello» at the end is dropped)\nConverter «USB <-> "
                                   "Serial»: attached"));

    // Through the window, as the mouse would: the area lets the click through to the surface.
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, place.topLeft() + QPoint(5, 5));
    // The click reached the surface through the status area and cleared the name field.
    QCOMPARE(form_->Edit1->text(), QString());

    // Three blocks: 3 × 32,768 = 98,304 bytes.
    const Bytes data = Choose(3 * kBlock);
    QString during;
    fake::on_write = [&](size_t index) {
      // Acts at the second data write, when the first block has gone out and its progress has been
      // posted.
      if (index != kFirstDataWrite + 1) return;
      // The first block's progress was posted before this, and is shown by now.
      OnWindowThread(form_.get(), [&] {
        during = form_->StatusAreaText();
        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
      });
    };
    QVERIFY(Transmit());
    // 32,768 of 98,304 bytes is 33%, that is 32.0 of 96.0 KiB.
    QVERIFY2(during.startsWith("Sending «track01 »\n 33%  32.0 of 96.0 KiB"), qPrintable(during));
    // Stop came during the second block, which still finished: 2 × 32,768 = 65,536 bytes.
    QCOMPARE(form_->StatusAreaText(), QString("Stopped after 65,536 of 98,304 bytes (the device received an incomplete file)"));
    form_->Behaviour.PresenceChanged(Presence::Absent);  // no action of the user's: the result stays
    QCOMPARE(form_->StatusAreaText(), QString("Stopped after 65,536 of 98,304 bytes (the device received an incomplete file)"));

    // Without the hook, the whole file goes out.
    fake::on_write = nullptr;
    QVERIFY(Transmit());
    QVERIFY2(form_->StatusAreaText().startsWith("Sent «track01 »: 98,304 bytes in "), qPrintable(form_->StatusAreaText()));
    QTest::keyClick(form_->Edit1, Qt::Key_End);
    // "track01.mp3" loses its last character and becomes "track01.mp"; without its last four
    // characters, "track0" goes out, padded with two spaces, and "1.mp" is dropped. The
    // converter's line now says not attached.
    QTest::keyClick(form_->Edit1, Qt::Key_Backspace);
    QCOMPARE(form_->StatusAreaText(), QString("Name on the device: «track0  » («1.mp» at the end is dropped)\nConverter «USB "
                                   "<-> Serial»: not attached"));
  }

  void errorFromAHandlerIsShownAndTheWindowGoesOn() {
    QCoreApplication::setApplicationName("zagruzchik");
    // A file that does not exist in the empty test directory, chosen through the dialog.
    dialog_->answer = QStringList{QString::fromStdString((dir_.path() / "missing.mp3").string())};
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    {
      BoxWatcher watcher;
      QVERIFY(Transmit());
      QTRY_COMPARE_WITH_TIMEOUT(watcher.boxes.size(), 1, 60000);
      const SeenBox& box = watcher.boxes.front();
      QCOMPARE(box.title, QString("zagruzchik"));
      QCOMPARE(box.text, QString("File not found."));
      QCOMPARE(box.icon, QMessageBox::Critical);
      QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    }
    // After the box the window is still there, back to idle.
    QVERIFY(form_->isVisible());
    QVERIFY(form_->Button1->isEnabled() && form_->Button2->isEnabled() && !form_->BitBtn1->isEnabled());

    // A real file sent afterwards shows the error left nothing behind.
    const Bytes data = Choose(100);
    QVERIFY(Transmit());
    QCOMPARE(fake::written, expected::Stream("track01 ", data));
  }

  void closeDuringTransferWaitsForIt() {
    // Four blocks, so the stop at the second still leaves two unsent.
    const Bytes data = Choose(4 * kBlock);
    std::vector<bool> visible;
    fake::on_write = [&](size_t index) {
      if (index < kFirstDataWrite) return;
      OnWindowThread(form_.get(), [&] {
        visible.push_back(form_->isVisible());
        // The close at the first data write is held back while the transfer runs.
        if (index == kFirstDataWrite) form_->close();
        // Stop at the second data write: that block finishes, then the trailer.
        if (index == kFirstDataWrite + 1) QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
      });
    };
    QVERIFY(Transmit());

    // Stop still worked after the close: two blocks, then the trailer, the window on screen.
    QCOMPARE(fake::written, expected::Stream("track01 ", Head(data, 2 * kBlock), static_cast<uint32_t>(data.size())));
    // Visible at both data writes and at the trailer: the close took effect only after the
    // transfer ended.
    QCOMPARE(visible, std::vector<bool>({true, true, true}));
    QCOMPARE(fake::CallNames().back(), std::string("FT_Close"));
    // Then the held-back close has hidden the window.
    QVERIFY(!form_->isVisible());
  }

  // A logout (SIGTERM, SIGHUP) during an upload: Stop, the whole trailer, then the close.
  void terminationSignalEndsTheTransferLikeStop_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
  }

  void terminationSignalEndsTheTransferLikeStop() {
    QFETCH(int, signal);
    // The signals are turned into a call to EndOnSignal while termination lives.
    const TerminationSignals termination([this] { form_->EndOnSignal(); });
    const Bytes data = Choose(4 * kBlock);
    fake::on_write = [&](size_t index) {
      if (index != kFirstDataWrite) return;
      // The signal's byte reaches the window's loop, which stops before the next block.
      OnWindowThread(form_.get(), [&] {
        // Raised on the window's thread while the worker waits inside the first block's write; the
        // wait then turns the event loop until the signal's handling has ended the transfer.
        std::raise(signal);
        QVERIFY(QTest::qWaitFor([&] { return !form_->Behaviour.TransferActive; }, 60000));
      });
    };
    QVERIFY(Transmit());

    // One block, then the whole trailer with the full declared size, as with Stop.
    QCOMPARE(fake::written, expected::Stream("track01 ", Head(data, kBlock), static_cast<uint32_t>(data.size())));
    QCOMPARE(fake::CallNames().back(), std::string("FT_Close"));
    // After the trailer, the window has closed itself.
    QVERIFY(!form_->isVisible());
  }

  // A termination signal ends the program even when the converter fails as the transfer
  // ends: no box is shown (its text goes to standard error), and one shown when the signal
  // comes closes.
  void terminationSignalWithADeviceBoxDue_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("box_first");  // the box is shown when the signal comes
    QTest::addColumn<QString>("text");
    // At the stall the write reports 0 bytes sent, so the text counts the one block sent of four:
    // 32,768 of 131,072.
    QTest::newRow("stall in the trailer") << "stall" << false
                                          << "The device stopped taking data after 32768 of 131072 bytes. Check the "
                                             "device and its cable, then send the file again.";
    QTest::newRow("vanishing in the trailer") << "vanish" << false << "FT_Write - General IO Error...";
    // No hook: the second block's write fails, its box opens, and the signal is raised while that
    // box is shown.
    QTest::newRow("box shown at the signal") << "vanish" << true << "";
  }

  void terminationSignalWithADeviceBoxDue() {
    QFETCH(QString, fault);
    QFETCH(bool, box_first);
    QFETCH(QString, text);
    const TerminationSignals termination([this] { form_->EndOnSignal(); });
    const Bytes data = Choose(4 * kBlock);
    // After a stop in the first block the trailer; else the second block.
    fake::writes[kFirstDataWrite + 1] =
        fault == "stall" ? fake::WriteScript{FT_OK, 0} : fake::WriteScript{FT_IO_ERROR, 0};
    if (!box_first) {
      fake::on_write = [&](size_t index) {
        if (index != kFirstDataWrite) return;
        OnWindowThread(form_.get(), [&] {
          std::raise(SIGTERM);
          QVERIFY(QTest::qWaitFor([&] { return !form_->Behaviour.TransferActive; }, 60000));
        });
      };
    }
    QList<QString> shown;
    QTimer look;
    // Records each box once, by its own property, and raises SIGTERM from there when the box is to
    // come first.
    connect(&look, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || box->property("seen").toBool()) continue;
        box->setProperty("seen", true);
        shown << box->text();
        if (box_first) std::raise(SIGTERM);
      }
    });
    look.start(5);
    // Capturing starts before Transmit, so whatever is printed about the device lands in the file.
    StandardErrorCapture err;
    // Clicked directly rather than through Transmit, whose wait would not cover the window's
    // close.
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    // Waits until the window is hidden and the worker has finished.
    QVERIFY(QTest::qWaitFor([&] { return !form_->isVisible() && !form_->Behaviour.TransferRunning(); }, 60000));
    // Any box that was shown has been closed too.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 60000));
    const std::string printed = err.Finish();

    QCOMPARE(shown.size(), box_first ? 1 : 0);
    // Printed as ": " followed by the box's text and a newline.
    if (!box_first) QVERIFY2(printed.find(": " + text.toStdString() + "\n") != std::string::npos, printed.c_str());
    // The first block went out, then nothing: the converter failed in the second write after it.
    Bytes stream = expected::Stream("track01 ", Head(data, kBlock), static_cast<uint32_t>(data.size()));
    // The trailer never arrived: its write is the one that failed, or the failing write came
    // before it.
    stream.resize(stream.size() - expected::kTrailer);
    QCOMPARE(fake::written, stream);
    // The device was closed even after the failure.
    QCOMPARE(fake::CallNames().back(), std::string("FT_Close"));
  }

 private:
  // Transmit, and the window's events until the transfer has ended.
  bool Transmit() {
    // Clicks Transmit and turns the event loop until the transfer has ended; returns false when it
    // has not ended within 60 seconds.
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    return QTest::qWaitFor([this] { return !form_->Behaviour.TransferRunning(); }, 60000);
  }

  Bytes Choose(size_t size) {
    // Seeded with size + 1, so files of different sizes have different contents.
    const Bytes data = expected::Pattern(size, static_cast<uint32_t>(size + 1));
    // Always the same name in dir_, rewritten each time, and chosen through the scripted dialog.
    dialog_->answer = QStringList{QString::fromStdString(dir_.Write("track01.mp3", data).string())};
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    return data;
  }

  // Declared before form_, so the files outlive the window, which members destroy in reverse
  // order.
  TempDir dir_;
  // Outlives the window that watches it.
  FakeFinder finder_;
  // Built anew by init and destroyed by cleanup.
  std::unique_ptr<TForm1> form_;
  // Owned by form_; valid only while it lives.
  ScriptedDialog* dialog_ = nullptr;
};

// Builds the QApplication these widget tests need and runs every slot.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
