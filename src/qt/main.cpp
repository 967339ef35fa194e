// Start-up: the application and its language, its error boxes, the main window and the
// watch on the converter, then the event loop until the window is closed.
#include <QApplication>

#include <QFile>

#include "Unit1.h"
#include "application_title.h"
#include "converter_presence.h"
#include "message_boxes.h"
#include "standard_streams.h"
#include "termination_signals.h"
#include "translations.h"

int main(int argc, char* argv[]) {
  ProtectStandardStreams();
  QApplication application(argc, argv);
  const std::filesystem::path program(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
  QCoreApplication::setApplicationName(QString::fromStdU16String(ApplicationTitle(program)));
  InstallTranslations(application);

  TForm1 form;
  Form1 = &form;
  const TerminationSignals termination([&form] { form.EndOnSignal(); });
  ConverterPresence presence(
      kDeviceDescription, [&form](Presence seen) { form.Behaviour.PresenceChanged(seen); },
      [&form] { return !form.Behaviour.TransferRunning(); });
  SetDeviceErrorReason([&presence](FT_STATUS status) { return presence.Reason(status); });
  form.UseFileArgument(QCoreApplication::arguments());
  form.show();
  const int status = QApplication::exec();
  Form1 = nullptr;
  return status;
}
