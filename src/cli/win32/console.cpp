#include <windows.h>

#include "console.h"
#include "wide_text.h"

namespace {

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// The columns a UTF-8 line takes: one a character.
size_t Width(const std::string& text) {
  size_t width = 0;
  for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return width;
}

}  // namespace

bool StandardErrorIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

bool StandardOutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

int TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 80;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? columns : 80;
}

// A console gets the text as UTF-16, whatever its code page; anything else the UTF-8 bytes.
void WriteStandardError(const std::string& text) {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  if (StandardErrorIsTerminal()) {
    const std::wstring wide = WideText(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  DWORD written = 0;
  WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int WriteStandardOutput(const std::string& text) {
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  if (StandardOutputIsTerminal()) {
    const std::wstring wide = WideText(text);
    DWORD written = 0;
    return wide.empty() || WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)
               ? 0
               : static_cast<int>(GetLastError());
  }
  for (size_t done = 0; done < text.size();) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr)) {
      return static_cast<int>(GetLastError());
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    done += written;
  }
  return 0;
}

// Spaces over what is left of the line before: older consoles know no escape sequences.
std::string RedrawLine(const std::string& line, size_t previous_width) {
  const size_t width = Width(line);
  return "\r" + line + std::string(previous_width > width ? previous_width - width : 0, ' ');
}

std::string EraseLine(size_t previous_width) { return "\r" + std::string(previous_width, ' ') + "\r"; }

// Through the console's own calls: older consoles know no escape sequences.
void EraseLinesAbove(int lines) {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  if (!GetConsoleScreenBufferInfo(handle, &info)) return;
  // The cursor is at the start of the line after them.
  const COORD from = {0, static_cast<SHORT>(info.dwCursorPosition.Y > lines ? info.dwCursorPosition.Y - lines : 0)};
  const DWORD cells = static_cast<DWORD>(info.dwCursorPosition.Y - from.Y + 1) * static_cast<DWORD>(info.dwSize.X);
  DWORD done = 0;
  FillConsoleOutputCharacterW(handle, L' ', cells, from, &done);
  FillConsoleOutputAttribute(handle, info.wAttributes, cells, from, &done);
  SetConsoleCursorPosition(handle, from);
}
