// Start-up: the common controls, the language of the program's own texts, Form1, the
// event loop.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <exception>

#include "Unit1.h"
#include "error_boxes.h"
#include "russian_texts.h"
#include "translation.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&controls);
  // The captions stay the design's; the program's own texts follow the user's language.
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN) SetTranslation(RussianText);

  try {
    static TForm1 form(instance, show_command);
    Form1 = &form;
    // "Zagruzchik.exe FILE": FILE chosen as with File.
    int count = 0;
    if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
      if (count > 1) form.Behaviour.UseFile(std::filesystem::path(arguments[1]));
      LocalFree(arguments);
    }
  } catch (const std::exception& error) {
    ShowDefaultErrorBox(nullptr, error.what());
    return 1;
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(Form1->Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
