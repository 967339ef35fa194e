#include "file_layer.h"

#include <windows.h>

#include <algorithm>

namespace {

HANDLE Handle(void* handle) { return static_cast<HANDLE>(handle); }

// Windows' own numbers already follow the texts: 2 not found, 3 path not found,
// 4 too many open files, 5 access denied; anything else is "I/O error N".
[[noreturn]] void ThrowLastError() { throw IoError(static_cast<int>(GetLastError())); }

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) : handle_(INVALID_HANDLE_VALUE) {
  if (path.empty()) throw IoError(ERROR_FILE_NOT_FOUND);
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
  handle_ = handle;
}

InputFile::~InputFile() {
  if (Handle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(Handle(handle_));
}

int64_t InputFile::Length() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(Handle(handle_), &size)) ThrowLastError();
  return size.QuadPart;
}

size_t InputFile::Read(void* buffer, size_t size) {
  DWORD n = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, MAXDWORD));
  if (!ReadFile(Handle(handle_), buffer, wanted, &n, nullptr)) ThrowLastError();
  return n;
}

void InputFile::Close() {
  const HANDLE handle = Handle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  if (!CloseHandle(handle)) ThrowLastError();
}
