// Start-up: --help and --version, answered without a window; the application and its
// language, its error boxes, the main window and the watch on the converter, then the event
// loop until the window is closed.
#include <QApplication>

#include <QFile>

#include <cstdio>

#include "Unit1.h"
#include "application_title.h"
#include "converter_finder.h"
#include "error_hints.h"
#include "message_boxes.h"
#include "standard_streams.h"
#include "termination_signals.h"
#include "translations.h"
#include "window_arguments.h"

namespace {

constexpr const char* kProgram = "zagruzchik";

// The arguments after the program's name as their bytes: a name that is not UTF-8 stays as it is.
std::vector<std::filesystem::path> Arguments(int argc, char* argv[]) {
  return std::vector<std::filesystem::path>(argv + 1, argv + argc);
}

// --help, --version or an unknown option: the answer and the exit status; nothing for the window.
std::optional<int> Answered(const WindowArguments& arguments) {
  switch (arguments.action) {
    case WindowArguments::Action::Open: return std::nullopt;
    case WindowArguments::Action::Help:
      std::puts(WindowUsageText(kProgram, "zagruzchik-send").c_str());
      break;
    case WindowArguments::Action::Version: std::puts(WindowVersionText(kProgram).c_str()); break;
    case WindowArguments::Action::UnknownOption:
      std::fprintf(stderr, "%s: %s.\n", kProgram, UnknownOptionText(kProgram, arguments.option).c_str());
      return 1;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  ProtectStandardStreams();
  // Before the application, which needs a display: Qt's own options ("-platform xcb") are
  // taken out by it, and looked at after.
  if (const std::optional<int> status = Answered(ParseWindowArguments(Arguments(argc, argv), true))) return *status;
  QApplication application(argc, argv);
  const WindowArguments arguments = ParseWindowArguments(Arguments(argc, argv), false);
  if (const std::optional<int> status = Answered(arguments)) return *status;
  const std::filesystem::path program(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
  QCoreApplication::setApplicationName(QString::fromStdU16String(ApplicationTitle(program)));
  InstallTranslations(application);

  TForm1 form;
  Form1 = &form;
  const TerminationSignals termination([&form] { form.EndOnSignal(); });
  // After the form: its watch ends before the form goes.
  const std::unique_ptr<ConverterFinder> finder = PlatformConverterFinder();
  form.Behaviour.WatchConverters(*finder);
  SetDeviceErrorReason([&form](FT_STATUS status) { return DeviceBoxReason(status, form.Behaviour.PresenceNow()); });
  // "zagruzchik FILE...": the FILEs chosen as with File.
  if (!arguments.files.empty()) form.Behaviour.UseFiles(arguments.files);
  form.show();
  const int status = QApplication::exec();
  Form1 = nullptr;
  return status;
}
