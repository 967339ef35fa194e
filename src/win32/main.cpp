// Start-up: --help and --version, answered in a box without the window; the common
// controls, the language of the program's own texts, Form1, the event loop.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <vector>

#include "Unit1.h"
#include "device_tree.h"
#include "error_boxes.h"
#include "file_error_texts.h"
#include "held_converters.h"
#include "russian_texts.h"
#include "translation.h"
#include "window_arguments.h"

namespace {

constexpr const char* kProgram = "Zagruzchik.exe";

std::vector<std::filesystem::path> Arguments() {
  std::vector<std::filesystem::path> arguments;
  int count = 0;
  if (LPWSTR* all = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.emplace_back(all[i]);
    LocalFree(all);
  }
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  // A program without a console answers in a box: started from Explorer or a shortcut it
  // has no console to attach to, and a command prompt does not wait for it.
  const WindowArguments arguments = ParseWindowArguments(Arguments(), false);
  switch (arguments.action) {
    case WindowArguments::Action::Open: break;
    case WindowArguments::Action::Help:
      ShowInformationBox(WindowUsageText(kProgram, "zagruzchik-send.exe"));
      return 0;
    case WindowArguments::Action::Version:
      ShowInformationBox(WindowVersionText(kProgram));
      return 0;
    case WindowArguments::Action::UnknownOption:
      ShowDefaultErrorBox(nullptr, UnknownOptionText(kProgram, arguments.option));
      return 1;
  }

  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES;
  InitCommonControlsEx(&controls);
  // The captions stay the design's; the program's own texts follow the user's language.
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN) SetTranslation(RussianText);

  try {
    static TForm1 form(instance, show_command);
    Form1 = &form;
    // After the form: its watch ends before the form goes. Who holds a converter the
    // window learns with its own driver calls.
    static DeviceTreeFinder finder(MarkHeldConverters);
    form.Behaviour.WatchConverters(finder);
    // "Zagruzchik.exe FILE...": the FILEs chosen as with File.
    if (!arguments.files.empty()) form.Behaviour.UseFiles(arguments.files);
  } catch (const std::exception& error) {
    ShowDefaultErrorBox(nullptr, ErrorText(error));
    return 1;
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (Form1->TakesDialogMessage(&message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
