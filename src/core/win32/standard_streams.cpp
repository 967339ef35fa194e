#include "standard_streams.h"

#include <windows.h>

namespace {

// A process may start without a standard handle (NULL), or with the value of one that its
// parent did not pass on: a file opened later could get that value. Such a handle is
// replaced by one on NUL.
bool Reopened(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    SetLastError(NO_ERROR);
    if (GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR) return false;
  }
  const HANDLE null = CreateFileW(L"NUL", which == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  SetStdHandle(which, null == INVALID_HANDLE_VALUE ? nullptr : null);
  return true;
}

}  // namespace

ClosedStandardStreams ProtectStandardStreams() {
  ClosedStandardStreams closed;
  closed.input = Reopened(STD_INPUT_HANDLE);
  closed.output = Reopened(STD_OUTPUT_HANDLE);
  closed.error = Reopened(STD_ERROR_HANDLE);
  return closed;
}
