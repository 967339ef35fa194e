// The watch on the converter over the emulated chip (a stand-in libusb, which has no
// hotplug events: the bus is looked at every two seconds), plugged in and out by a file.
#include <QtTest>

#include <fstream>

#include "converter_presence.h"
#include "temp_dir.h"

class ConverterPresenceTest : public QObject {
  Q_OBJECT

 private slots:
  void followsThePlug() {
    TempDir dir;
    const std::filesystem::path unplugged = dir.path() / "unplugged";
    qputenv("EMULATED_FTDI_UNPLUGGED", QByteArray::fromStdString(unplugged.string()));
    QList<Presence> seen;
    bool may_look = true;
    ConverterPresence presence(
        "USB <-> Serial", [&seen](Presence p, const std::vector<AttachedDevice>&) { seen << p; }, [&may_look] { return may_look; });
    QVERIFY(!presence.Hotplug());
    QTRY_COMPARE_WITH_TIMEOUT(seen, QList<Presence>{Presence::Attached}, 20000);

    std::ofstream(unplugged.string()).put('x');
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 20000);
    QCOMPARE(seen.back(), Presence::Absent);

    // While an upload has the device, the bus is left alone; afterwards the change shows.
    may_look = false;
    std::filesystem::remove(unplugged);
    QTest::qWait(2500);
    QCOMPARE(seen.size(), 2);
    may_look = true;
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 3, 20000);
    QCOMPARE(seen.back(), Presence::Attached);
    qunsetenv("EMULATED_FTDI_UNPLUGGED");
  }

  void seenByWhatTheChipAnswers_data() {
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<int>("presence");
    QTest::newRow("absent") << QByteArray("USB <-> Serial") << QByteArray("absent") << int(Presence::Absent);
    QTest::newRow("no permission") << QByteArray("USB <-> Serial") << QByteArray("refuse") << int(Presence::NoPermission);
    QTest::newRow("another description") << QByteArray("FT232R USB UART") << QByteArray("") << int(Presence::OtherDescription);
  }

  void seenByWhatTheChipAnswers() {
    QFETCH(QByteArray, description);
    QFETCH(QByteArray, fault);
    QFETCH(int, presence);
    qputenv("EMULATED_FTDI_FAULT", fault);
    QList<Presence> seen;
    ConverterPresence watch(
        description.toStdString(), [&seen](Presence p, const std::vector<AttachedDevice>&) { seen << p; }, [] { return true; });
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, 20000);
    QCOMPARE(int(seen.front()), presence);
    qunsetenv("EMULATED_FTDI_FAULT");
  }
};

QTEST_MAIN(ConverterPresenceTest)
#include "converter_presence_test.moc"
