/*
 * Shows a run to several converters in an owned top-level window: a report list with one row per
 * converter, above a read-only multiline edit with the focused row's details. Show creates the
 * window when there is none, refills the rows and places the window beside the main one on its
 * first showing. SetRowText and SetRowProgress update rows_ and repaint from it. The progress
 * column holds no text; custom draw paints it from rows_. Closing only hides the window; it is
 * destroyed with its owner, and WM_NCDESTROY clears the handles so the next Show creates it again.
 */
#include "run_window.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "resource_ids.h"
#include "run_window_texts.h"
#include "wide_text.h"

namespace {

// Registered once per process: Create reuses the class when GetClassInfoExW already finds it.
constexpr wchar_t kClassName[] = L"ZagruzchikRunWindow";
constexpr UINT_PTR kListId = 1;
constexpr UINT_PTR kDetailsId = 2;
// The rows the window shows at first; more scroll.
constexpr size_t kRowsInView = 10;
// The details' lines: converter and place, file, figures, result (which may take two).
constexpr int kDetailsLines = 5;
// The window beside the main one is at least this wide, in average characters, or it goes
// elsewhere.
constexpr int kLeastWidthCharacters = 60;
constexpr COLORREF kFailedText = RGB(176, 0, 0);

// The columns in their order, what matters most first (a narrow window scrolls to the
// rest), each as wide as this many average characters; 0: as wide as its texts, once the
// rows are in.
enum Column { kConverterColumn, kFileColumn, kProgressColumn, kStateColumn, kPlaceColumn };
// The order matches Column, so an entry's index is its list subitem index.
constexpr struct {
  std::string (*heading)();
  int characters;
} kColumns[] = {
    {RunConverterHeading, 0}, {RunFileHeading, 28}, {RunProgressHeading, 14},
    {RunStateHeading, 40},    {RunPlaceHeading, 0},
};

// A cell holds one line.
std::wstring CellText(const std::string& text) {
  // "a\nb" shows as "a b".
  std::wstring cell = WideText(text);
  std::replace(cell.begin(), cell.end(), L'\n', L' ');
  return cell;
}

// The edit control breaks lines only at CR LF, so each LF becomes CR LF.
std::wstring DialogLines(const std::string& text) {
  std::wstring lines;
  for (const wchar_t c : WideText(text)) lines += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
  return lines;
}

void SetCell(HWND list, size_t row, int column, const std::wstring& text) {
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

// LVM_GETSUBITEMRECT reads the subitem from top and the kind of rectangle from left, then
// overwrites the rectangle with the result.
RECT CellRect(HWND list, size_t row, int column) {
  RECT rect = {};
  rect.top = column;
  rect.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
  return rect;
}

}  // namespace

void RunWindow::Show(const std::vector<RunRowText>& rows) {
  // Taken before Create, so a window that is already visible keeps its place and size, and only a
  // new or hidden one is placed.
  const bool shown = handle_ && IsWindowVisible(handle_);
  if (!handle_) Create();
  // Fresh rows have position and maximum 0, so every bar starts empty.
  rows_.assign(rows.size(), Row{});
  // Painting stays off while all the rows go in; it is turned back on, and the list invalidated,
  // once the columns are fitted.
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    // An empty label: ShowCells sets every cell's text.
    item.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    rows_[i].text = rows[i];
    ShowCells(i);
  }
  // Focusing and selecting the first row gives the details pane a row to show.
  if (!rows.empty()) {
    LVITEMW state = {};
    state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    state.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(list_, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
  // Columns with 0 characters are fitted only now, because LVSCW_AUTOSIZE measures the texts
  // already in the list.
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    if (kColumns[i].characters == 0) FitColumn(i);
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
  ShowDetails();
  if (!shown) {
    Place();
    ShowWindow(handle_, SW_SHOWNOACTIVATE);
  }
}

void RunWindow::FitColumn(int column) {
  // As wide as its widest text or its heading, with the list's margins.
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE);
  const std::wstring heading = WideText(kColumns[column].heading());
  const auto heading_width =
      SendMessageW(list_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(heading.c_str())) + 16;
  if (SendMessageW(list_, LVM_GETCOLUMNWIDTH, column, 0) < heading_width) {
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, column, heading_width);
  }
}

void RunWindow::SetRowText(size_t row, const RunRowText& text) {
  // An index beyond the rows of the last Show is ignored.
  if (row >= rows_.size()) return;
  rows_[row].text = text;
  ShowCells(row);
  ShowDetails();
}

void RunWindow::SetRowProgress(size_t row, uint32_t position, uint32_t maximum) {
  if (row >= rows_.size()) return;
  rows_[row].position = position;
  rows_[row].maximum = maximum;
  // Only the progress cell is repainted; custom draw takes the new figures from rows_.
  const RECT cell = CellRect(list_, row, kProgressColumn);
  InvalidateRect(list_, &cell, FALSE);
}

bool RunWindow::TakesDialogMessage(MSG* message) const {
  // IsDialogMessageW is used only for messages to this window or its children, so Tab moves
  // between list and details. With no window, the answer is false.
  return handle_ && (message->hwnd == handle_ || IsChild(handle_, message->hwnd)) && IsDialogMessageW(handle_, message);
}

void RunWindow::Create() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof window_class;
  if (!GetClassInfoExW(instance, kClassName, &window_class)) {
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_CHIP));
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);
  }
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // Freed in WM_NCDESTROY.
  font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  // Owned by the main window: above it, and gone with it.
  CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, WideText(RunWindowTitle()).c_str(),
                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                  CW_USEDEFAULT, CW_USEDEFAULT, 600, 300, owner_, nullptr, instance, this);
}

LRESULT CALLBACK RunWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages before WM_NCCREATE find no pointer and go to DefWindowProcW. Setting handle_ here
  // lets WM_CREATE use it as the children's parent.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<RunWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<RunWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->OnMessage(message, wparam, lparam) : DefWindowProcW(window, message, wparam, lparam);
}

LRESULT RunWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      const HINSTANCE instance = GetModuleHandleW(nullptr);
      // Both children start with zero size; WM_SIZE lays them out.
      list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                  LVS_NOSORTHEADER,
                              0, 0, 0, 0, handle_, reinterpret_cast<HMENU>(kListId), instance, nullptr);
      details_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"",
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                     ES_AUTOVSCROLL,
                                 0, 0, 0, 0, handle_, reinterpret_cast<HMENU>(kDetailsId), instance, nullptr);
      SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
      SendMessageW(details_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
      SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP,
                   LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
      const HDC dc = GetDC(list_);
      const HGDIOBJ old_font = SelectObject(dc, font_);
      TEXTMETRICW text = {};
      GetTextMetricsW(dc, &text);
      SelectObject(dc, old_font);
      ReleaseDC(list_, dc);
      for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        const std::wstring heading = WideText(kColumns[i].heading());
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(heading.c_str());
        // A column with 0 characters gets width 0 until FitColumn sizes it.
        column.cx = kColumns[i].characters * text.tmAveCharWidth;
        column.iSubItem = i;
        SendMessageW(list_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
      }
      average_character_ = text.tmAveCharWidth;
      // Five text lines plus the edit's edges and 4 pixels: with tmHeight 16 and edges of 2, that
      // is 80 + 4 + 4 = 88.
      details_height_ = kDetailsLines * text.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE) + 4;
      focus_ = list_;
      return 0;
    }
    case WM_SIZE:
      Layout();
      return 0;
    case WM_ACTIVATE:
      // On deactivation, the child holding the focus is remembered; on activation, it gets the
      // focus back.
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(handle_, focus)) focus_ = focus;
      } else {
        SetFocus(focus_);
      }
      return 0;
    case WM_SETFOCUS:
      SetFocus(focus_);
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      if (header->hwndFrom != list_) break;
      // Custom draw answers go back through the window procedure's return value.
      if (header->code == NM_CUSTOMDRAW) return OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lparam));
      // Item changes include focus moves, so the details follow the focused row.
      if (header->code == LVN_ITEMCHANGED) ShowDetails();
      return 0;
    }
    case WM_COMMAND:
      // IsDialogMessageW turns Escape into IDCANCEL; it hides the window like a close.
      if (LOWORD(wparam) == IDCANCEL) ShowWindow(handle_, SW_HIDE);
      return 0;
    case WM_CLOSE:
      // The rows stay for the next run to fill.
      ShowWindow(handle_, SW_HIDE);
      return 0;
    case WM_NCDESTROY:
      // With the main window.
      SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
      handle_ = list_ = details_ = focus_ = nullptr;
      DeleteObject(font_);
      font_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wparam, lparam);
}

void RunWindow::Layout() {
  RECT client;
  GetClientRect(handle_, &client);
  // The details take their height, but at most half the client area: in a client 150 high, 88 is
  // cut to 75.
  const int details = std::min<int>(details_height_, client.bottom / 2);
  MoveWindow(list_, 0, 0, client.right, client.bottom - details, TRUE);
  MoveWindow(details_, 0, client.bottom - details, client.right, details, TRUE);
}

void RunWindow::Place() {
  // The list's width and its height for up to ten rows (and a scroll bar below them, for a
  // window narrower than the list), then the window around them.
  int list_width = 0;
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    list_width += static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, i, 0));
  }
  // Room for a vertical scroll bar and the edges, so every column fits without horizontal
  // scrolling when the screen allows.
  list_width += GetSystemMetrics(SM_CXVSCROLL) + 4 * GetSystemMetrics(SM_CXEDGE);
  RECT header = {};
  GetWindowRect(reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0)), &header);
  RECT item = {LVIR_BOUNDS, 0, 0, 0};
  // LVM_GETITEMRECT reads the kind of rectangle from left. Without rows, the row height counts as
  // 0.
  if (rows_.empty() || !SendMessageW(list_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item))) item = {};
  // Between 1 and kRowsInView rows of height: 25 rows give 10, and 0 give 1.
  const int rows = static_cast<int>(std::clamp<size_t>(rows_.size(), 1, kRowsInView));
  RECT outer = {0, 0, list_width,
                (header.bottom - header.top) + rows * (item.bottom - item.top) + GetSystemMetrics(SM_CYHSCROLL) +
                    4 * GetSystemMetrics(SM_CYEDGE) + details_height_};
  // Turns the client size into the window size for this window's styles.
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(handle_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(handle_, GWL_EXSTYLE)));
  const int outer_width = outer.right - outer.left, outer_height = outer.bottom - outer.top;

  // To the main window's right, narrower when the screen ends sooner (the list scrolls), else
  // to its left, else below it; always within the screen's work area.
  RECT main;
  GetWindowRect(owner_, &main);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& screen = monitor.rcWork;
  // With an average character of 7 pixels, a side needs 420 pixels free, or the full width if that
  // is less.
  const int least_width = std::min<int>(outer_width, kLeastWidthCharacters * average_character_);
  // Never wider or taller than the work area, so each clamp below always has a valid range.
  int width = std::min<int>(outer_width, screen.right - screen.left);
  const int height = std::min<int>(outer_height, screen.bottom - screen.top);
  int left = 0, top = main.top;
  if (screen.right - main.right >= least_width) {
    left = main.right;
    // The width is cut to the room on the right; the list scrolls for the rest.
    width = std::min<int>(width, screen.right - main.right);
  } else if (main.left - screen.left >= least_width) {
    width = std::min<int>(width, main.left - screen.left);
    left = main.left - width;
  } else {
    left = main.left;
    // Without room for the full height below, top stays at the main window's top.
    if (screen.bottom - main.bottom >= height) top = main.bottom;
  }
  left = std::clamp<int>(left, screen.left, screen.right - width);
  top = std::clamp<int>(top, screen.top, screen.bottom - height);
  SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void RunWindow::ShowCells(size_t row) {
  const RunRowText& text = rows_[row].text;
  SetCell(list_, row, kConverterColumn, CellText(text.converter));
  SetCell(list_, row, kPlaceColumn, CellText(text.place));
  SetCell(list_, row, kFileColumn, CellText(text.file));
  // The state column shows the result once there is one, and the figures until then; the progress
  // column gets no text.
  SetCell(list_, row, kStateColumn, CellText(text.result.empty() ? text.figures : text.result));
}

void RunWindow::ShowDetails() {
  // Searching from -1 with LVNI_FOCUSED finds the focused row, or -1 when none has the focus.
  const LRESULT focused = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
  if (focused < 0 || static_cast<size_t>(focused) >= rows_.size()) {
    SetWindowTextW(details_, L"");
    return;
  }
  const RunRowText& text = rows_[static_cast<size_t>(focused)].text;
  // The converter and its place joined by ", ", then the file, figures and result, each non-empty
  // one on its own line.
  std::string lines = text.converter + (text.place.empty() ? "" : ", " + text.place);
  for (const std::string* line : {&text.file, &text.figures, &text.result}) {
    if (!line->empty()) lines += "\n" + *line;
  }
  const std::wstring shown = DialogLines(lines);
  // Unchanged text is not set again: the reader's place in it stays.
  const int length = GetWindowTextLengthW(details_);
  // One more character for the terminator; then the string is cut to what GetWindowTextW copied.
  std::wstring old(static_cast<size_t>(length) + 1, L'\0');
  old.resize(static_cast<size_t>(GetWindowTextW(details_, old.data(), length + 1)));
  if (old != shown) SetWindowTextW(details_, shown.c_str());
}

LRESULT RunWindow::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    // Asks for a notification per item, then per cell.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const auto row = static_cast<size_t>(draw.nmcd.dwItemSpec);
      if (row >= rows_.size()) return CDRF_DODEFAULT;
      if (draw.iSubItem == kProgressColumn) {
        DrawBar(draw.nmcd.hdc, row);
        return CDRF_SKIPDEFAULT;
      }
      // A failed result in red; the other cells as the list draws them.
      draw.clrText = draw.iSubItem == kStateColumn && rows_[row].text.failed ? kFailedText : GetSysColor(COLOR_WINDOWTEXT);
      // CDRF_NEWFONT makes the list draw with the changed clrText.
      return CDRF_NEWFONT;
    }
    default: return CDRF_DODEFAULT;
  }
}

// A 3-pixel margin, a 1-pixel frame, then the done share filled. A position above maximum fills
// the whole bar, and a maximum of 0 leaves the frame empty.
void RunWindow::DrawBar(HDC dc, size_t row) {
  RECT cell = CellRect(list_, row, kProgressColumn);
  FillRect(dc, &cell, GetSysColorBrush(COLOR_WINDOW));
  InflateRect(&cell, -3, -3);
  // When the cell is too small after the margin, only the background is drawn.
  if (cell.right <= cell.left || cell.bottom <= cell.top) return;
  FrameRect(dc, &cell, GetSysColorBrush(COLOR_BTNSHADOW));
  InflateRect(&cell, -1, -1);
  const Row& shown = rows_[row];
  if (shown.maximum == 0) return;
  RECT done = cell;
  // The product is taken in 64 bits, because a width times a 32-bit position can overflow 32 bits.
  // An inner width of 100 with position 30 of 120 fills 25 pixels.
  done.right = cell.left + static_cast<LONG>(static_cast<uint64_t>(cell.right - cell.left) *
                                             std::min(shown.position, shown.maximum) / shown.maximum);
  FillRect(dc, &done, GetSysColorBrush(COLOR_HIGHLIGHT));
}
