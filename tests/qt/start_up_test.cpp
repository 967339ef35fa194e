// What start-up puts in place: the error boxes, the file dialog's settings, and the scaling
// of the controls.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QStandardPaths>
#include <QtTest>

#include "form_scaling.h"
#include "message_boxes.h"
#include "open_dialog.h"
#include "qt_test_support.h"
#include "temp_dir.h"
#include "translations.h"

class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void errorBoxes() {
    QCoreApplication::setApplicationName("zagruzchik");
    BoxWatcher watcher;
    ShowDeviceErrorBox("Open_USB_Device_By_Device_Description - Device Not Found....", FT_DEVICE_NOT_FOUND);
    ShowDefaultErrorBox(nullptr, "File access denied");
    ShowWarningBox(nullptr, "<b>x</b>");
    ShowRunSummaryBox(nullptr, "B7Q2LMNP: FT_Write - General IO Error...\nC9R4TZQW: <i>stopped</i>");

    QCOMPARE(watcher.boxes.size(), 4);
    // Every box shows its text as text: markup in a file's name stays as it is.
    for (const SeenBox& box : watcher.boxes) QCOMPARE(box.format, Qt::PlainText);
    QCOMPARE(watcher.boxes[2].text, QString("<b>x</b>"));
    const SeenBox& device = watcher.boxes[0];
    QCOMPARE(device.title, QString("Error"));
    // The device link's text first, then what to do.
    QCOMPARE(device.text, QString("Open_USB_Device_By_Device_Description - Device Not Found....\n\nIs the device "
                                  "plugged in and switched on? Only a converter with the USB description \"USB <-> "
                                  "Serial\" is used; 'zagruzchik-send --list' in a terminal shows the descriptions of "
                                  "those attached."));
    QCOMPARE(device.icon, QMessageBox::Critical);
    QCOMPARE(device.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(device.ok_is_default);
    QVERIFY(device.ok_is_escape);
    QCOMPARE(device.modality, Qt::ApplicationModal);

    const SeenBox& fallback = watcher.boxes[1];
    QCOMPARE(fallback.title, QString("zagruzchik"));
    QCOMPARE(fallback.text, QString("File access denied."));
    QCOMPARE(fallback.icon, QMessageBox::Critical);
    QCOMPARE(fallback.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});

    // The end of a run to several: its lines as they are, no full stop added.
    const SeenBox& summary = watcher.boxes[3];
    QCOMPARE(summary.title, QString("zagruzchik"));
    QCOMPARE(summary.text, QString("B7Q2LMNP: FT_Write - General IO Error...\nC9R4TZQW: <i>stopped</i>"));
    QCOMPARE(summary.icon, QMessageBox::Critical);
    QCOMPARE(summary.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(summary.ok_is_default && summary.ok_is_escape);
    QCOMPARE(summary.modality, Qt::ApplicationModal);
  }

  // The real dialog: it starts in the XDG music folder, takes a name that does not exist
  // as typed and several files selected together, offers the last choice again, and
  // remembers its folder across restarts.
  void openDialog() {
    TempDir config;
    const QString music = QString::fromStdString((config.path() / "Музыка").string());
    QVERIFY(QDir().mkpath(music));
    {
      std::ofstream dirs(config.path() / "user-dirs.dirs");
      dirs << "XDG_MUSIC_DIR=\"" << music.toStdString() << "\"\n";
    }
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::MusicLocation), music);

    struct Seen {
      QString directory, filter, suffix;
      QStringList selected;
      QFileDialog::FileMode mode;
    };
    QList<Seen> seen;
    QString type_name;  // typed and accepted; empty cancels
    QStringList select;  // selected in the list and accepted, when not empty
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      if (!select.isEmpty()) {
        auto* list = dialog->findChild<QListView*>("listView");
        auto* model = qobject_cast<QFileSystemModel*>(list->model());
        for (const QString& file : select)
          list->selectionModel()->select(model->index(file), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (dialog->selectedFiles().size() < select.size()) return;  // not listed yet
        static_cast<QDialog*>(dialog)->accept();
        return;
      }
      seen.push_back({dialog->directory().absolutePath(), dialog->nameFilters().join(";"),
                      dialog->defaultSuffix(), dialog->selectedFiles(), dialog->fileMode()});
      if (type_name.isEmpty()) {
        static_cast<QDialog*>(dialog)->reject();
      } else {
        dialog->selectFile(type_name);
        static_cast<QDialog*>(dialog)->accept();
      }
    });
    poll.start(5);

    FileOpenDialog open;
    type_name = "track01";
    QCOMPARE(open.Execute(nullptr), QStringList{music + "/track01"});
    type_name.clear();
    QCOMPARE(open.Execute(nullptr), QStringList());

    // After a restart (a new dialog), the first dialog starts in the last choice's folder,
    // kept in the settings file.
    const QString album = music + "/Альбом";
    QVERIFY(QDir().mkpath(album));
    type_name = album + "/track02.mp3";
    QCOMPARE(FileOpenDialog().Execute(nullptr), QStringList{type_name});
    type_name.clear();
    QCOMPARE(FileOpenDialog().Execute(nullptr), QStringList());
    // Two selected in the list come back together.
    select = QStringList{album + "/b.mp3", album + "/a.mp3"};
    for (const QString& file : select) QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    const QStringList chosen = FileOpenDialog().Execute(nullptr);
    QCOMPARE(QSet<QString>(chosen.begin(), chosen.end()), QSet<QString>(select.begin(), select.end()));
    select.clear();
    QVERIFY(std::filesystem::exists(config.path() / "zagruzchik" / "zagruzchik.conf"));

    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[3].directory, album);
    QCOMPARE(seen[0].directory, music);
    QCOMPARE(seen[0].filter, QString("Файлы mp3 (*.mp3)"));
    QCOMPARE(seen[0].suffix, QString());
    QCOMPARE(seen[0].mode, QFileDialog::AnyFile);
    QCOMPARE(seen[1].selected, QStringList{music + "/track01"});
    qunsetenv("XDG_CONFIG_HOME");
  }

  void programLanguage_data() {
    QTest::addColumn<QStringList>("ui_languages");
    QTest::addColumn<QString>("language");
    QTest::newRow("Russian") << QStringList{"ru-RU", "ru-Cyrl-RU", "ru"} << "ru";
    QTest::newRow("English") << QStringList{"en-GB", "en-Latn-GB", "en"} << "en";
    QTest::newRow("none set") << QStringList{"C"} << "ru";
    QTest::newRow("another language") << QStringList{"de-DE", "de-Latn-DE", "de"} << "en";
    QTest::newRow("German, then Russian") << QStringList{"de", "ru", "en"} << "ru";
  }

  void programLanguage() {
    QFETCH(QStringList, ui_languages);
    QFETCH(QString, language);
    QCOMPARE(ProgramLanguage(ui_languages), language);
  }

  void scaling_data() {
    QTest::addColumn<int>("font_height");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QRect>("scaled");
    QTest::newRow("as designed") << 13 << 96 << QRect(200, 56, 75, 25);
    QTest::newRow("96 dpi, another font") << 16 << 96 << QRect(200, 56, 75, 25);
    QTest::newRow("120 dpi") << 16 << 120 << QRect(246, 69, 92, 31);
    QTest::newRow("72 dpi") << 10 << 72 << QRect(154, 43, 58, 19);
  }

  void scaling() {
    QFETCH(int, font_height);
    QFETCH(int, dpi);
    QFETCH(QRect, scaled);
    QCOMPARE(Scaled(QRect(200, 56, 75, 25), FormScaleFor(font_height, dpi)), scaled);
  }
};

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
