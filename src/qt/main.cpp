// Start-up: the application, its error boxes and the main window, then the event loop
// until the window is closed.
#include <QApplication>

#include <QFile>

#include "Unit1.h"
#include "application_title.h"
#include "termination_signals.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const std::filesystem::path program(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
  QCoreApplication::setApplicationName(QString::fromStdU16String(ApplicationTitle(program)));

  TForm1 form;
  Form1 = &form;
  const TerminationSignals termination([&form] { form.EndOnSignal(); });
  form.show();
  const int status = QApplication::exec();
  Form1 = nullptr;
  return status;
}
