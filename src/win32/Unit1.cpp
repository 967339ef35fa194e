/*
 * The main dialog window and the calls its behaviour makes on it: buttons, progress bar, file
 * dialog, message boxes, the status area and the run window's rows. The window is built from a
 * dialog resource. DialogProc stores the object's pointer at WM_INITDIALOG and sends every later
 * message to OnMessage. Tasks from other threads are queued under a mutex, and a posted message
 * runs them one at a time on the window's thread. After each task or click, the shutdown block
 * reason follows the file being sent. When the window is smaller than its controls it scrolls
 * them, and the status area stretches into the free space and shows as many lines as fit.
 */
#include "Unit1.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <cwchar>
#include <functional>
#include <vector>
#include <stdexcept>

#include "transfer.h"

#include "converter_chooser.h"
#include "error_boxes.h"
#include "error_hints.h"
#include "resource_ids.h"
#include "status_area_fit.h"
#include "status_area_texts.h"
#include "wide_text.h"

TForm1* Form1 = nullptr;

namespace {

// The designed window: outer size in pixels at 96 dpi, where the font is 13 pixels high.
constexpr int kDesignedLeft = 192;
constexpr int kDesignedTop = 107;
constexpr int kDesignedWidth = 340;
constexpr int kDesignedHeight = 212;
constexpr int kDesignedFontHeight = 13;

// A task posted by FormBehaviour's worker is waiting.
constexpr UINT kRunTask = WM_APP + 1;
// RunLater's only timer: a second RunLater before it fires replaces both the task and the timer,
// since SetTimer with the same ID resets it.
constexpr UINT_PTR kLaterTimer = 1;

// The longest full path the file dialog returns is 259 characters and the NUL; a longer one
// is taken as a cancel, as the design's 260-character buffer would have it.
constexpr size_t kLongestPath = 259;
// Room for several names chosen together: their folder, then each name, each ended by a NUL.
constexpr DWORD kFileNameBufferSize = 65536;

}  // namespace

TForm1::TForm1(HINSTANCE instance, int show_command) {
  // handle_ is not taken from the return value: DialogProc sets it during this call, at
  // WM_INITDIALOG, so a null handle_ afterwards means the dialog was never made.
  CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_FORM1), nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
  if (!handle_) throw std::runtime_error("The main window cannot be created (error " +
                                         std::to_string(GetLastError()) + ")");
  ShowWindow(handle_, show_command);
}

// Each getter looks its control up by ID on every call; no control handles are kept.
HWND TForm1::Button1() const { return GetDlgItem(handle_, IDC_BUTTON1); }
HWND TForm1::Edit1() const { return GetDlgItem(handle_, IDC_EDIT1); }
HWND TForm1::Button2() const { return GetDlgItem(handle_, IDC_BUTTON2); }
HWND TForm1::ProgressBar1() const { return GetDlgItem(handle_, IDC_PROGRESSBAR1); }
HWND TForm1::BitBtn1() const { return GetDlgItem(handle_, IDC_BITBTN1); }
HWND TForm1::StatusArea() const { return GetDlgItem(handle_, IDC_STATUS); }

std::u16string TForm1::NameText() {
  const int length = GetWindowTextLengthW(Edit1());
  // The length excludes the NUL, so one more is allocated. The string is then cut to what
  // GetWindowTextW really copied.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(Edit1(), text.data(), length + 1)));
  // wchar_t is 16 bits on Windows, so copying unit by unit keeps the UTF-16 text as it is.
  return std::u16string(text.begin(), text.end());
}

void TForm1::SetButtonsState(ButtonsState state) {
  // Idle enables Button1 and Button2 and disables BitBtn1; every other state flips all three.
  const bool idle = state == ButtonsState::Idle;
  EnableWindow(Button1(), idle);
  EnableWindow(Button2(), idle);
  EnableWindow(BitBtn1(), !idle);
  // Keyboard focus on a control that has just been disabled would leave the keys nowhere.
  const HWND focus = GetFocus();
  if (focus && IsChild(handle_, focus) && !IsWindowEnabled(focus)) {
    // A wParam of 0 with lParam FALSE moves the focus to the next control in tab order.
    SendMessageW(handle_, WM_NEXTDLGCTL, 0, FALSE);
  }
}

void TForm1::StartProgress(uint32_t maximum) {
  // The range runs from 0 to maximum; the position starts at 0, and SW_SHOWNA shows the bar
  // without activating it.
  SendMessageW(ProgressBar1(), PBM_SETRANGE32, 0, static_cast<LPARAM>(maximum));
  SendMessageW(ProgressBar1(), PBM_SETPOS, 0, 0);
  ShowWindow(ProgressBar1(), SW_SHOWNA);
}

void TForm1::SetProgressPosition(uint32_t position) {
  SendMessageW(ProgressBar1(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TForm1::ShowWarning(const std::string& text) { ShowWarningBox(handle_, text); }

void TForm1::SetNameText(const std::filesystem::path& text) { SetWindowTextW(Edit1(), text.c_str()); }

void TForm1::HideProgress() { ShowWindow(ProgressBar1(), SW_HIDE); }

std::vector<std::filesystem::path> TForm1::AskForFiles() {
  std::vector<wchar_t> buffer(kFileNameBufferSize, L'\0');
  // Copies at most 259 characters and adds no NUL; the zero-filled buffer ends it. The dialog thus
  // opens with the last file chosen.
  last_file_name_.copy(buffer.data(), kLongestPath);
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = handle_;
  dialog.lpstrFilter = L"Файлы mp3\0*.mp3\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = kFileNameBufferSize;
  dialog.lpstrInitialDir = L"E:\\МУЗЫКА";
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_ALLOWMULTISELECT;
  // A cancel, or any failure, changes nothing.
  if (!GetOpenFileNameW(&dialog)) return {};
  std::vector<std::filesystem::path> files;
  const wchar_t* text = buffer.data();
  // With OFN_EXPLORER and several names, the buffer holds the folder, a NUL, then each name with
  // its NUL. Only then is the character before nFileOffset a NUL. Example: "C:\Music", NUL,
  // "a.mp3", NUL, "b.mp3", NUL, NUL has nFileOffset 9 and a NUL at 8, giving C:\Music\a.mp3 and
  // C:\Music\b.mp3.
  if (dialog.nFileOffset > 0 && text[dialog.nFileOffset - 1] == L'\0') {
    // Several: the folder, then the names.
    const std::filesystem::path folder(text);
    for (const wchar_t* name = text + dialog.nFileOffset; *name; name += wcslen(name) + 1) files.push_back(folder / name);
  } else {
    files.emplace_back(text);
  }
  for (const std::filesystem::path& file : files) {
    // One path longer than 259 characters drops the whole choice, as a cancel would.
    if (file.native().size() > kLongestPath) return {};
  }
  // The first file becomes the name the next dialog opens with.
  last_file_name_ = files.front().native();
  return files;
}

bool TForm1::AskYesNo(const std::string& text) { return AskYesNoBox(handle_, text); }

std::optional<std::vector<size_t>> TForm1::ChooseConverters(const std::vector<AttachedDevice>& converters,
                                                            const std::vector<size_t>& preselected) {
  return ChooseConvertersModally(handle_, converters, preselected);
}

void TForm1::ShowDeviceErrorBox(const std::string& text, FT_STATUS status) {
  // For a converter that was not found, what the device tree says.
  ::ShowDeviceErrorBox(text, status, status == FT_DEVICE_NOT_FOUND ? PresenceReason(Behaviour.PresenceNow()) : "");
}

void TForm1::ShowDefaultErrorBox(const std::string& text) { ::ShowDefaultErrorBox(handle_, text); }

void TForm1::CloseWindow() { DestroyWindow(handle_); }

void TForm1::SetStatusAreaText(const std::string& text) {
  // The full text is kept, so FitStatusArea can fit it again at a new size from the unshortened
  // lines.
  status_area_text_ = text;
  ShowStatusAreaText();
}

void TForm1::ShowRunRows(const std::vector<RunRowText>& rows) { run_window_->Show(rows); }

void TForm1::SetRunRowText(size_t row, const RunRowText& text) { run_window_->SetRowText(row, text); }

void TForm1::SetRunRowProgress(size_t row, uint32_t position, uint32_t maximum) {
  run_window_->SetRowProgress(row, position, maximum);
}

void TForm1::ShowRunSummaryBox(const std::string& text) { ::ShowRunSummaryBox(handle_, text); }

bool TForm1::TakesDialogMessage(MSG* message) {
  // The run window is asked only when the main dialog did not take the message; true tells the
  // caller the message was handled.
  return IsDialogMessageW(handle_, message) || run_window_->TakesDialogMessage(message);
}

void TForm1::ShowStatusAreaText() {
  // Measures with the control's own font. Each line split at '\n' is wrapped to the area's width
  // and counted in font rows. FitLines then chooses per line whether to keep it whole, shorten it
  // or leave it out within the rows that fit. The result is joined with CRLF and set as the
  // control's text.
  const HWND area = StatusArea();
  RECT room;
  GetClientRect(area, &room);
  const HDC dc = GetDC(area);
  const HGDIOBJ old_font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(area, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  // At least 1, so the divisions by row below never divide by zero.
  const LONG row = std::max<LONG>(1, metrics.tmHeight);
  const UINT format = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
  const auto wrapped = [&](const std::wstring& line) {
    // DT_CALCRECT keeps the width and sets the bottom to the wrapped height. A word wider than the
    // width pushes right past it, and that is caught below.
    RECT rect = {0, 0, room.right, 0};
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &rect, format | DT_CALCRECT);
    return rect;
  };
  std::vector<std::wstring> lines;
  const std::wstring text = WideText(status_area_text_);
  for (size_t start = 0;;) {
    const size_t end = text.find(L'\n', start);
    lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  std::vector<size_t> rows;
  for (const std::wstring& line : lines) {
    const RECT rect = wrapped(line);
    // Rows rounded up: a height of 39 with 13-pixel rows is 3 rows, and 40 is (40 + 12) / 13 = 4.
    rows.push_back(rect.right > room.right ? kLineTooWide : static_cast<size_t>((rect.bottom + row - 1) / row));
  }
  // Whole rows only: an area 60 pixels high with 13-pixel rows gives 4.
  const std::vector<LineFit> fit = FitLines(rows, static_cast<size_t>(room.bottom / row));
  std::wstring shown;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (fit[i] == LineFit::LeftOut) continue;
    std::wstring line = lines[i];
    if (fit[i] == LineFit::Shortened) {
      const std::u16string shortened =
          ShortenedToFit(std::u16string(line.begin(), line.end()), [&](const std::u16string& text) {
            const RECT rect = wrapped(std::wstring(text.begin(), text.end()));
            // A shortened line is accepted only when it fits the width and takes no more than one
            // row.
            return rect.right <= room.right && rect.bottom <= row;
          });
      line.assign(shortened.begin(), shortened.end());
    }
    shown += (shown.empty() ? L"" : L"\r\n") + line;
  }
  // The old font goes back before the DC is released.
  SelectObject(dc, old_font);
  ReleaseDC(area, dc);
  SetWindowTextW(area, shown.c_str());
}

void TForm1::OnDropFiles(HDROP drop) {
  // The files and folders, chosen as with File; not during a transfer, when File is greyed
  // out too.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  if (IsWindowEnabled(Button2())) {
    std::vector<std::filesystem::path> files;
    for (UINT i = 0; i < count; ++i) {
      const UINT length = DragQueryFileW(drop, i, nullptr, 0);
      std::wstring file(static_cast<size_t>(length) + 1, L'\0');
      // The length excludes the NUL; the buffer has room for it, and the string is cut to the
      // characters copied.
      file.resize(DragQueryFileW(drop, i, file.data(), length + 1));
      files.emplace_back(file);
    }
    Behaviour.UseFiles(files);
  }
  // Runs whether or not the files were used: it frees the drop's memory.
  DragFinish(drop);
}

void TForm1::Post(std::function<void()> task) {
  {
    const std::lock_guard<std::mutex> lock(tasks_mutex_);
    tasks_.push_back(std::move(task));
  }
  PostMessageW(handle_, kRunTask, 0, 0);
}

void TForm1::RunLater(int milliseconds, std::function<void()> task) {
  later_task_ = std::move(task);
  SetTimer(handle_, kLaterTimer, static_cast<UINT>(milliseconds), nullptr);
}

void TForm1::RunPostedTask() {
  std::function<void()> task;
  {
    const std::lock_guard<std::mutex> lock(tasks_mutex_);
    // Nothing is queued: another message has already run the task.
    if (tasks_.empty()) return;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  // Runs outside the lock, so the task may Post again without locking the mutex twice.
  task();
  UpdateSessionBlock();
}

void TForm1::UpdateSessionBlock() {
  // Each file of a run in its turn; a reason set again replaces the one before.
  const std::string file = Behaviour.RunningFileName();
  // Example: "a.mp3" creates a reason, "a.mp3" again does nothing, "b.mp3" sets a new reason and
  // an empty name destroys it.
  if (file == session_file_) return;
  session_file_ = file;
  if (!file.empty()) {
    ShutdownBlockReasonCreate(handle_, WideText(SessionWaitText(file)).c_str());
  } else {
    ShutdownBlockReasonDestroy(handle_);
  }
}

INT_PTR CALLBACK TForm1::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // lparam is the this passed to CreateDialogParamW. Kept in DWLP_USER, it lets every later
  // message find the form.
  if (message == WM_INITDIALOG) {
    auto* form = reinterpret_cast<TForm1*>(lparam);
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    form->handle_ = window;
    form->OnInitDialog();
    return TRUE;  // the focus goes to the first control in tab order: Transmit
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, DWLP_USER));
  // Messages before WM_INITDIALOG find no form and get FALSE, the dialog manager's default
  // handling.
  return form ? form->OnMessage(message, wparam, lparam) : FALSE;
}

INT_PTR TForm1::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // TRUE marks a message handled; FALSE leaves it to the dialog manager.
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return TRUE;
    case WM_LBUTTONDOWN:
      // A left click on the dialog's own background, not on a control.
      Button3Click(handle_);
      return TRUE;
    case WM_SIZE:
      // The scroll bars come first, since they change the client area that the status area is
      // fitted to.
      UpdateScrollBars();
      FitStatusArea();
      return TRUE;
    case WM_HSCROLL:
      Scroll(SB_HORZ, LOWORD(wparam));
      return TRUE;
    case WM_VSCROLL:
      Scroll(SB_VERT, LOWORD(wparam));
      return TRUE;
    case kRunTask:
      RunPostedTask();
      return TRUE;
    case WM_TIMER:
      if (wparam == kLaterTimer) {
        KillTimer(handle_, kLaterTimer);
        // The task may ask for the next one.
        const std::function<void()> task = std::move(later_task_);
        if (task) task();
      }
      return TRUE;
    case WM_QUERYENDSESSION:
      // During an upload the session should wait: the block reason says why.
      SetWindowLongPtrW(handle_, DWLP_MSGRESULT, Behaviour.TransferRunning() ? FALSE : TRUE);
      return TRUE;
    case WM_ENDSESSION:
      // The session ends all the same: the upload ends as after Stop, with its closing zero
      // bytes, and the device is closed before Windows may end the program.
      if (wparam) {
        Behaviour.EndSession();
        UpdateSessionBlock();
      }
      SetWindowLongPtrW(handle_, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_CLOSE:
      // During a run the window stays and Stop keeps working; it closes once the file being
      // sent has ended, and the files after it are not sent.
      if (Behaviour.CloseRequested()) DestroyWindow(handle_);
      return TRUE;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wparam));
      return TRUE;
    case WM_DESTROY:
      // Ends the message loop once the window is gone.
      PostQuitMessage(0);
      return TRUE;
    default:
      return FALSE;
  }
}

void TForm1::OnInitDialog() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The big icon at 32 by 32, the small one at the system's small-icon size.
  SendMessageW(handle_, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_CHIP), IMAGE_ICON, 32, 32, 0)));
  SendMessageW(handle_, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_CHIP), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0)));
  SendMessageW(Edit1(), EM_SETLIMITTEXT, 0, 0);  // no limit of its own
  // The run window is made here, with this dialog as its owner, once handle_ exists.
  run_window_.emplace(handle_);

  // The controls' area, for the scroll bars; the status area takes the free space beyond it.
  for (HWND child = GetWindow(handle_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == StatusArea()) continue;
    RECT rect;
    GetWindowRect(child, &rect);
    // Screen coordinates to client coordinates, so extent_ is the controls' furthest right and
    // bottom in the client area.
    MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&rect), 2);
    extent_.cx = std::max<LONG>(extent_.cx, rect.right);
    extent_.cy = std::max<LONG>(extent_.cy, rect.bottom);
  }

  // The designed outer size, scaled like the controls by the font's height.
  RECT eight_units = {0, 0, 4, 8};
  // Eight vertical dialog units are one font height, so the bottom of the mapped rectangle is the
  // font's height in pixels.
  MapDialogRect(handle_, &eight_units);
  const int font_height = eight_units.bottom;
  // Example: a 16-pixel font gives 340 × 16 / 13 = 418 by 212 × 16 / 13 = 261 pixels, with MulDiv
  // rounding.
  SetWindowPos(handle_, nullptr, kDesignedLeft, kDesignedTop, MulDiv(kDesignedWidth, font_height, kDesignedFontHeight),
               MulDiv(kDesignedHeight, font_height, kDesignedFontHeight), SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateScrollBars();
  FitStatusArea();

  DragAcceptFiles(handle_, TRUE);
  // Behaviour sees the edit's first text before any EN_CHANGE.
  Behaviour.NameEdited();
}

void TForm1::OnCommand(int id, int code, HWND control) {
  if (id == IDC_EDIT1 && code == EN_CHANGE) {
    Behaviour.NameEdited();
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_BUTTON1: Button1Click(control); break;
    case IDC_BUTTON2: Button2Click(control); break;
    case IDC_BITBTN1: BitBtn1Click(control); break;
    default: break;  // Enter and Escape (IDOK, IDCANCEL) press nothing
  }
  // Refreshed after each click, as after each posted task.
  UpdateSessionBlock();
}

void TForm1::UpdateScrollBars() {
  // Setting the scroll info can show or hide a bar and so resize the client area, which may bring
  // WM_SIZE back here; the flag stops that nesting.
  if (updating_scroll_bars_) return;
  updating_scroll_bars_ = true;
  // Showing one bar narrows the client area and may call for the other: two passes.
  for (int pass = 0; pass < 2; ++pass) {
    RECT client;
    GetClientRect(handle_, &client);
    const std::pair<int, int> bars[] = {{SB_HORZ, client.right}, {SB_VERT, client.bottom}};
    for (const auto& [bar, page] : bars) {
      SCROLLINFO info = {};
      info.cbSize = sizeof info;
      info.fMask = SIF_POS;
      GetScrollInfo(handle_, bar, &info);
      const int old_position = info.nPos;
      const int extent = bar == SB_HORZ ? extent_.cx : extent_.cy;
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      info.nMin = 0;
      // The range covers the controls' extent and the page is the client size. Example: an extent
      // of 400 and a client of 300 allow positions 0 to 100.
      info.nMax = extent - 1;
      info.nPage = static_cast<UINT>(std::max(page, 0));
      // When the client grows, the position is pulled back into range. Example: position 100 with
      // the client grown to 350 clamps to 50. The children then move 50 pixels back, so none stay
      // off-screen.
      info.nPos = std::clamp(old_position, 0, std::max(0, extent - page));
      SetScrollInfo(handle_, bar, &info, TRUE);
      if (info.nPos != old_position) {
        const int delta = old_position - info.nPos;
        ScrollWindowEx(handle_, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr,
                       nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
      }
    }
  }
  updating_scroll_bars_ = false;
}

void TForm1::FitStatusArea() {
  // The margin is 4 dialog units, turned into pixels by MapDialogRect.
  RECT client, status, margin = {0, 0, 4, 4};
  GetClientRect(handle_, &client);
  GetWindowRect(StatusArea(), &status);
  MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&status), 2);
  MapDialogRect(handle_, &margin);
  // The top-left stays put. Width and height reach the client's right and bottom less the margin,
  // and never drop below 0 when the window is small.
  SetWindowPos(StatusArea(), nullptr, 0, 0, std::max<LONG>(0, client.right - status.left - margin.right),
               std::max<LONG>(0, client.bottom - status.top - margin.bottom), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowStatusAreaText();
}

void TForm1::Scroll(int bar, int request) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(handle_, bar, &info);
  // A line step is 8 pixels; a page step is the bar's page, the client size.
  const int line = 8;
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
  }
  // The largest position is nMax + 1 − nPage. Example: nMax 399 with page 300 gives 100, so
  // SB_BOTTOM's 399 becomes 100.
  position = std::clamp(position, 0, std::max(0, info.nMax + 1 - static_cast<int>(info.nPage)));
  if (position == info.nPos) return;
  // A positive delta moves the children right or down as the position decreases.
  const int delta = info.nPos - position;
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(handle_, bar, &info, TRUE);
  ScrollWindowEx(handle_, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}
