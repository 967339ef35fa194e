// Starts the real Zagruzchik.exe and drives it from outside, as a user would, through
// messages to its windows: finds the main window, its controls and its boxes, types into
// the file dialog, presses buttons.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace form1_driver {

using namespace std::chrono_literals;

// Polls until done() is true or the time is up; returns done()'s last answer. The deadlines are
// generous: on a loaded machine Wine starts programs and shows windows many times slower.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 60s);

// The text of a window of another process (GetWindowText would give only its caption).
std::wstring Text(HWND window);
// The line index of a list box of another process.
std::wstring ListLine(HWND dialog, int index);
std::wstring ClassName(HWND window);
// The cells of a report-view list of another process, row by row.
std::vector<std::vector<std::wstring>> ListViewCells(HWND list, int columns);
// The visible top-level windows of a process with the given class and title ("" for any).
std::vector<HWND> TopLevelWindows(DWORD process_id, const std::wstring& class_name, const std::wstring& title);

struct FileDialog {
  HWND dialog;
  HWND field;  // the file name
};

struct Box {
  std::wstring title;
  std::wstring text;
};

class Program {
 public:
  // Starts folder\Zagruzchik.exe with these environment variables added and arguments
  // after the program's name on its command line.
  Program(const std::filesystem::path& folder, const std::map<std::wstring, std::wstring>& environment,
          const std::wstring& arguments = L"");
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DWORD Id() const { return info_.dwProcessId; }
  // Waits for the process to end; its exit code, or STILL_ACTIVE after the timeout.
  DWORD WaitForExit(std::chrono::milliseconds timeout = 10s);

  // Waits for the main window "Загрузчик"; nullptr when it did not come.
  HWND Form(std::chrono::milliseconds timeout = 60s);
  HWND Control(int id);
  // A click on an enabled button, posted: its handler may run a modal loop.
  void Click(int id);
  bool Enabled(int id) { return IsWindowEnabled(Control(id)); }

  // Opens the file dialog with File.
  FileDialog OpenFileDialog();
  // Opens the file dialog with File, types name into its file-name field and presses Open.
  void ChooseFile(const std::wstring& name);
  // Waits for a message box of the program, reads it and presses button (OK, or Yes or No).
  Box TakeBox(std::chrono::milliseconds timeout = 60s, int button = IDOK);
  // A dialog of the program other than the main window, once it is shown; nullptr when none
  // came.
  HWND NewDialog(std::chrono::milliseconds timeout = 60s);
  // The run's window with the rows of a run to several converters, once it is shown; nullptr
  // when it did not come.
  HWND RunWindow(std::chrono::milliseconds timeout = 60s);

 private:
  PROCESS_INFORMATION info_ = {};
  HWND form_ = nullptr;
};

}  // namespace form1_driver
