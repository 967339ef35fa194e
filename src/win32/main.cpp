// Start-up: the common controls, Form1, the event loop.
#include <windows.h>

#include <commctrl.h>

#include <exception>

#include "Unit1.h"
#include "error_boxes.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&controls);

  try {
    static TForm1 form(instance, show_command);
    Form1 = &form;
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
