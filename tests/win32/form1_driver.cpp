/*
 * Drives a running Zagruzchik.exe from a separate test process, through window messages alone.
 * Window lookup filters EnumWindows by process, class and title, and text is read with WM_GETTEXT
 * and list box messages. ListViewCells reads a list view by writing the item into memory allocated
 * inside the other process. Program owns the child's handles and caches the main window once Form
 * finds it. Control, Click, OpenFileDialog and ChooseFile depend on that window, and every wait
 * polls through WaitFor.
 */
#include "form1_driver.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "resource_ids.h"

namespace form1_driver {

namespace {

constexpr int kFileNameCombo = 0x47C;  // cmb13 of the explorer-style file dialog
constexpr int kFileNameEdit = 0x480;   // edt1

// Characters at or above 0x80 become '?', so names can go into exception text held in std::string.
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The strings are references to the caller's arguments, valid only during the EnumWindows call in
// TopLevelWindows.
struct Search {
  DWORD process_id;
  const std::wstring& class_name;
  const std::wstring& title;
  std::vector<HWND> found;
};

// Window enumeration callbacks are stdcall on i686: functions, not lambdas.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data) {
  // data is the address of the Search built by TopLevelWindows.
  auto& s = *reinterpret_cast<Search*>(data);
  DWORD owner_process = 0;
  GetWindowThreadProcessId(window, &owner_process);
  if (owner_process == s.process_id && IsWindowVisible(window) &&
      (s.class_name.empty() || ClassName(window) == s.class_name) && (s.title.empty() || Text(window) == s.title)) {
    s.found.push_back(window);
  }
  // TRUE continues the enumeration so that every match is collected.
  return TRUE;
}

BOOL CALLBACK FindEdit(HWND child, LPARAM found) {
  if (ClassName(child) != L"Edit") return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  // Returning FALSE stops at the first Edit child; if there is none, the caller's handle stays as
  // it was.
  return FALSE;
}

}  // namespace

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // After the deadline done() is asked once more, so a condition that became true during the
    // last 20 ms sleep is still reported.
    if (std::chrono::steady_clock::now() > until) return done();
    Sleep(20);
  }
  return true;
}

std::wstring Text(HWND window) {
  // WM_GETTEXT itself: GetWindowText does not ask a window of another process.
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // One extra character leaves room for the terminating null that WM_GETTEXT writes; the resize
  // then keeps only the copied count, which excludes it.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

std::wstring ListLine(HWND dialog, int index) {
  const HWND list = GetDlgItem(dialog, IDC_CHOOSER_LIST);
  const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // An index out of range makes LB_GETTEXTLEN return a negative error, which gives an empty line.
  if (length < 0) return L"";
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

std::wstring ClassName(HWND window) {
  // A class name longer than 255 characters is truncated.
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

std::vector<std::vector<std::wstring>> ListViewCells(HWND list, int columns) {
  // The list's messages take pointers into its own process: the item and its text are
  // written and read there.
  DWORD process_id = 0;
  GetWindowThreadProcessId(list, &process_id);
  // VM_OPERATION is needed to allocate in the other process, and READ and WRITE to fill and read
  // that memory.
  const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
  if (!process) throw std::runtime_error("cannot open the list's process: " + std::to_string(GetLastError()));
  constexpr size_t kTextRoom = 1024;
  // One block holds the LVITEMW followed by room for 1024 characters. pszText points into that
  // block, so the list writes the text within its own process.
  void* remote = VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kTextRoom * sizeof(wchar_t), MEM_COMMIT,
                                PAGE_READWRITE);
  if (!remote) throw std::runtime_error("cannot reach the list's memory: " + std::to_string(GetLastError()));
  auto* remote_text = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(LVITEMW));
  std::vector<std::vector<std::wstring>> cells;
  const auto rows = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT row = 0; row < rows; ++row) {
    cells.emplace_back();
    for (int column = 0; column < columns; ++column) {
      // The item is rebuilt for every cell because the list may change its fields; iSubItem
      // selects the column.
      LVITEMW item = {};
      item.iSubItem = column;
      item.pszText = remote_text;
      item.cchTextMax = static_cast<int>(kTextRoom);
      WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
      // The return value is the number of characters copied; a negative value is treated as 0,
      // which gives an empty cell.
      const auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
      std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)), L'\0');
      // Exactly that many characters are read, without the terminating null.
      ReadProcessMemory(process, remote_text, text.data(), text.size() * sizeof(wchar_t), nullptr);
      cells.back().push_back(text);
    }
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return cells;
}

std::vector<HWND> TopLevelWindows(DWORD process_id, const std::wstring& class_name, const std::wstring& title) {
  Search search{process_id, class_name, title, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

Program::Program(const std::filesystem::path& folder, const std::map<std::wstring, std::wstring>& environment,
                 const std::wstring& arguments) {
  // The variables are set in this process so that the child, started with a null environment
  // block, inherits them.
  for (const auto& [name, value] : environment) SetEnvironmentVariableW(name.c_str(), value.c_str());
  // The path is quoted so that folders with spaces stay one argument.
  std::wstring command = L"\"" + (folder / L"Zagruzchik.exe").wstring() + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      folder.wstring().c_str(), &startup, &info_);
  // The error is read before SetEnvironmentVariableW can overwrite it.
  const DWORD error = GetLastError();
  for (const auto& entry : environment) SetEnvironmentVariableW(entry.first.c_str(), nullptr);
  if (!started) throw std::runtime_error("CreateProcessW failed: " + std::to_string(error));
}

Program::~Program() {
  // A wait of 0 ms only polls whether the child is still running.
  if (WaitForExit(0ms) == STILL_ACTIVE) {
    // Open boxes are closed first, then the main window. A child still running after 5 s is
    // terminated with code 1 and awaited again before its handles close.
    for (HWND box : TopLevelWindows(Id(), L"#32770", L"")) PostMessageW(box, WM_CLOSE, 0, 0);
    if (form_) PostMessageW(form_, WM_CLOSE, 0, 0);
    if (WaitForExit(5s) == STILL_ACTIVE) TerminateProcess(info_.hProcess, 1);
    WaitForExit(5s);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

DWORD Program::WaitForExit(std::chrono::milliseconds timeout) {
  // WaitForSingleObject's result is ignored; GetExitCodeProcess reports STILL_ACTIVE for a process
  // that has not ended.
  WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count()));
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

HWND Program::Form(std::chrono::milliseconds timeout) {
  // Once found, the window is cached and later calls do not wait.
  if (form_) return form_;
  WaitFor(
      [&] {
        const auto found = TopLevelWindows(Id(), L"", L"Загрузчик");
        if (!found.empty()) form_ = found.front();
        // The wait also ends when the child exits, so a program that never shows its window, as
        // with --help, is not waited for 60 s.
        return form_ != nullptr || WaitForExit(0ms) != STILL_ACTIVE;
      },
      timeout);
  return form_;
}

HWND Program::Control(int id) {
  // When Form found nothing, GetDlgItem fails and this throws.
  const HWND control = GetDlgItem(Form(), id);
  if (!control) throw std::runtime_error("no control " + std::to_string(id));
  return control;
}

void Program::Click(int id) {
  const HWND button = Control(id);
  // A posted WM_COMMAND bypasses the button, so a disabled one is refused here as a user could not
  // press it.
  if (!IsWindowEnabled(button)) throw std::runtime_error("button " + std::to_string(id) + " is disabled");
  // lParam carries the button's handle, as with a real BN_CLICKED.
  PostMessageW(Form(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

FileDialog Program::OpenFileDialog() {
  Click(IDC_BUTTON2);
  // Any dialog of the program other than the main window is taken as the file dialog.
  const HWND dialog = NewDialog();
  if (!dialog) throw std::runtime_error("the file dialog did not open");
  // The file-name field: an edit inside cmb13 (a combo box, or a ComboBoxEx holding one), or edt1.
  HWND field = nullptr;
  if (const HWND combo = GetDlgItem(dialog, kFileNameCombo)) EnumChildWindows(combo, FindEdit, reinterpret_cast<LPARAM>(&field));
  if (!field) field = GetDlgItem(dialog, kFileNameEdit);
  if (!field) throw std::runtime_error("the file dialog has no file-name field");
  return {dialog, field};
}

void Program::ChooseFile(const std::wstring& name) {
  const auto [dialog, field] = OpenFileDialog();
  // The dialog may still be filling its fields when it shows: once it has handled what was
  // posted to it before (a selection posted after the typing is made), the name must still be
  // there; else it is typed again.
  const auto typed = [&] {
    // The field is cleared and the name is typed one WM_CHAR at a time, as from a keyboard.
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    for (wchar_t c : name) SendMessageW(field, WM_CHAR, c, 1);
    // Posted messages are handled in order, so once EM_GETSEL returns MAKELRESULT(0, 1) everything
    // posted before it has been handled. The name is then compared; the wait also ends if the
    // field has gone.
    PostMessageW(field, EM_SETSEL, 0, 1);
    return WaitFor([&] { return SendMessageW(field, EM_GETSEL, 0, 0) == MAKELRESULT(0, 1) || !IsWindow(field); }) &&
           Text(field) == name;
  };
  // Each attempt retypes the name and presses Open only if the text is exact, then waits up to 10
  // s for the dialog to close. A dialog that stays is tried again until the outer 60 s run out.
  const bool closed = WaitFor([&] {
    if (!IsWindow(dialog)) return true;
    if (!typed()) return false;
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return WaitFor([&] { return !IsWindow(dialog); }, 10s);
  });
  if (!closed) {
    // The message quotes the field's current text to show what the dialog kept.
    throw std::runtime_error("the file dialog stayed open for \"" + Narrow(name) + "\"; its field holds \"" +
                             Narrow(Text(field)) + "\"");
  }
}

HWND Program::NewDialog(std::chrono::milliseconds timeout) {
  HWND dialog = nullptr;
  WaitFor(
      [&] {
        // The main window is a dialog too; a box may come without it (--help).
        for (HWND window : TopLevelWindows(Id(), L"#32770", L"")) {
          // The main window is skipped by its title; if several dialogs are shown, the last one
          // enumerated is returned.
          if (Text(window) != L"Загрузчик") dialog = window;
        }
        return dialog != nullptr;
      },
      timeout);
  return dialog;
}

HWND Program::RunWindow(std::chrono::milliseconds timeout) {
  HWND window = nullptr;
  WaitFor(
      [&] {
        // The run window is recognised by its window class alone.
        const auto found = TopLevelWindows(Id(), L"ZagruzchikRunWindow", L"");
        if (!found.empty()) window = found.front();
        return window != nullptr;
      },
      timeout);
  return window;
}

Box Program::TakeBox(std::chrono::milliseconds timeout, int button) {
  const HWND box = NewDialog(timeout);
  if (!box) throw std::runtime_error("no message box appeared");
  // The title is the caption, and the text is the last Static child with non-empty text, so Static
  // children without text are skipped.
  Box result{Text(box), L""};
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassName(child) == L"Static" && !Text(child).empty()) result.text = Text(child);
  }
  // The chosen button is pressed by posting its command, then the wait lasts up to 60 s for the
  // box to close.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  WaitFor([&] { return !IsWindow(box); });
  return result;
}

}  // namespace form1_driver
