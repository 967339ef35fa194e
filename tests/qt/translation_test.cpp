// The window in the language the system asks for: run once per LANG by ctest, which says
// in EXPECTED_LANGUAGE which language that is ("ru" or "en") and in EXPECTED_QT_CANCEL
// Qt's own word for Cancel in the system's language.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "Unit1.h"
#include "ftd2xx_double.h"
#include "message_boxes.h"
#include "progress_text.h"
#include "qt_test_support.h"
#include "translations.h"

class TranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallTranslations(*QCoreApplication::instance()); }

  void theWindowSpeaksTheSystemsLanguage() {
    const bool russian = qgetenv("EXPECTED_LANGUAGE") == "ru";
    TForm1 form(std::make_unique<ScriptedDialog>());
    QCOMPARE(form.windowTitle(), russian ? QString("Загрузчик") : QString("Zagruzchik"));
    QCOMPARE(form.Button1->text(), russian ? QString("Передать") : QString("Transmit"));
    QCOMPARE(form.Button2->text(), russian ? QString("Файл") : QString("File"));
    QCOMPARE(form.BitBtn1->text(), russian ? QString("Стоп") : QString("Stop"));
    form.Edit1->setText("Песня длинная.mp3");
    QCOMPARE(form.StatusAreaText(), russian ? QString("Имя на устройстве: «Песня дл» (обрезано до 8 знаков)")
                                              : QString("Name on the device: «Песня дл» (cut to 8 characters)"));
    QCOMPARE(QString::fromStdString(progress_text::Figures(1 << 20, 4 << 20, 10)),
             russian ? QString(" 25%  1,0 из 4,0 МиБ  102,4 КиБ/с  осталось 0:30")
                     : QString(" 25%  1.0 of 4.0 MiB  102.4 KiB/s  0:30 left"));
    // Qt's own texts (the file dialog's buttons among them) follow the system's language.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), qEnvironmentVariable("EXPECTED_QT_CANCEL"));
  }

  // The design's box texts keep their wording in every language; the hint is translated.
  void deviceBoxText() {
    const bool russian = qgetenv("EXPECTED_LANGUAGE") == "ru";
    BoxWatcher watcher;
    ShowDeviceErrorBox("Open_USB_Device_By_Device_Description - Device Not Found....", FT_DEVICE_NOT_FOUND);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].title, QString("Error"));
    QVERIFY(watcher.boxes[0].text.startsWith("Open_USB_Device_By_Device_Description - Device Not Found....\n\n" +
                                             (russian ? QString("Подключено ли устройство") : QString("Is the device"))));
  }
};

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
