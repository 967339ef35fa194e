/*
 * Builds the program's message boxes over MessageBoxW, widening the UTF-8 texts with WideText. All
 * but the device box take their title from the running executable's path.
 */
#include "error_boxes.h"

#include <filesystem>

#include "application_title.h"
#include "error_hints.h"
#include "wide_text.h"

std::wstring ApplicationTitle() {
  std::wstring path(MAX_PATH, L'\0');
  // A return equal to the buffer's size means the path was cut off, so the buffer doubles until
  // the path fits: 260, then 520, and so on.
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  // The global qualifier calls the path-taking ApplicationTitle, not this function.
  const std::u16string title = ::ApplicationTitle(std::filesystem::path(path));
  // Copied unit by unit: wchar_t is 16 bits on Windows, like char16_t.
  return std::wstring(title.begin(), title.end());
}

void ShowDeviceErrorBox(const std::string& text, FT_STATUS status, const std::string& reason) {
  const std::string box = DeviceBoxText(text, status, HintAudience::WindowsWindow, reason);
  MessageBoxW(nullptr, WideText(box).c_str(), L"Error", MB_ICONERROR | MB_OK | MB_TASKMODAL);
}

void ShowDefaultErrorBox(HWND owner, const std::string& text) {
  MessageBoxW(owner, WideText(text + ".").c_str(), ApplicationTitle().c_str(), MB_ICONERROR | MB_OK);
}

void ShowRunSummaryBox(HWND owner, const std::string& text) {
  MessageBoxW(owner, WideText(text).c_str(), ApplicationTitle().c_str(), MB_ICONERROR | MB_OK);
}

void ShowInformationBox(const std::string& text) {
  MessageBoxW(nullptr, WideText(text).c_str(), ApplicationTitle().c_str(), MB_ICONINFORMATION | MB_OK);
}

void ShowWarningBox(HWND owner, const std::string& text) {
  MessageBoxW(owner, WideText(text).c_str(), ApplicationTitle().c_str(), MB_ICONWARNING | MB_OK);
}

bool AskYesNoBox(HWND owner, const std::string& text) {
  return MessageBoxW(owner, WideText(text).c_str(), ApplicationTitle().c_str(),
                     MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}
