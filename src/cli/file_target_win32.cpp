/*
 * Windows form of FileTarget: it opens the output with CreateFileW or takes the standard output
 * handle, refuses device and pipe paths, and compares file identities so the file being sent is
 * never emptied or written over. Open must run before Write. Any failure goes through Fail, which
 * marks the target so that Close does not report a second error.
 */
#include <windows.h>

#include "file_target.h"
#include "printable_text.h"

namespace {

const char* KindOf(HANDLE handle) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE: return "a pipe";
    case FILE_TYPE_CHAR: return "a device";
    // Any other type is described as "not a file".
    default: return "not a file";
  }
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

FileTarget::FileTarget(std::filesystem::path path, std::filesystem::path input)
    : path_(std::move(path)), input_(std::move(input)) {}

FileTarget::~FileTarget() {
  // The standard output handle is left open.
  if (handle_ != nullptr && !ToStandardOutput()) CloseHandle(handle_);
}

void FileTarget::Fail(const IoError& error) {
  failed_ = true;
  throw error;
}

// Two handles name the same file when the volume serial number and both halves of the file index
// agree, whatever paths reached them.
void FileTarget::CheckWritable(Handle handle) {
  const std::string shown = ToStandardOutput() ? "standard output" : Quoted(PathText(path_));
  BY_HANDLE_FILE_INFORMATION output = {};
  const bool is_disk_file = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &output);
  if (is_disk_file) {
    // The input is opened with no access rights and full sharing, so the check works while others
    // have it open; if it cannot be opened, the files are taken as different.
    const HANDLE in = CreateFileW(input_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION input = {};
    const bool same = in != INVALID_HANDLE_VALUE && GetFileInformationByHandle(in, &input) &&
                      input.dwVolumeSerialNumber == output.dwVolumeSerialNumber &&
                      input.nFileIndexHigh == output.nFileIndexHigh && input.nFileIndexLow == output.nFileIndexLow;
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    if (same) {
      Fail(IoError(FileErrorKind::Other, 0,
                   shown + " is the file being sent; writing the stream there would destroy it"));
    }
  }
  // Standard output is the caller's choice, whatever it is.
  if (!ToStandardOutput() && !is_disk_file && !IsConsole(handle)) {
    Fail(IoError(FileErrorKind::NotRegularFile, 0, shown + " is not a regular file or a console (" + KindOf(handle) + ")"));
  }
}

bool FileTarget::Open() {
  if (ToStandardOutput()) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) Fail(SystemIoError(ERROR_INVALID_HANDLE));
    CheckWritable(out);
    handle_ = out;
    return true;
  }
  // A named pipe would be connected to, a device acted on: neither is opened.
  std::error_code error;
  // An error from absolute leaves full empty, so neither prefix matches and CreateFileW decides.
  const std::wstring full = std::filesystem::absolute(path_, error).wstring();
  if (full.rfind(L"\\\\.\\", 0) == 0 || full.rfind(L"\\\\?\\pipe\\", 0) == 0) {
    Fail(IoError(FileErrorKind::NotRegularFile, 0,
                 Quoted(PathText(path_)) + " is not a regular file or a console (a device or a pipe)"));
  }
  // OPEN_ALWAYS creates the file or opens it without emptying it; FILE_SHARE_READ lets others read
  // it while it is written.
  const HANDLE handle = CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) Fail(SystemIoError(static_cast<int>(GetLastError())));
  handle_ = handle;
  // Emptied only once it is known not to be the input.
  CheckWritable(handle_);
  // The file is emptied here, after the identity check; a console is not truncated.
  if (!IsConsole(handle_) && !SetEndOfFile(handle_)) Fail(SystemIoError(static_cast<int>(GetLastError())));
  return true;
}

WriteResult FileTarget::Write(const uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  // WriteFile may take only part of the buffer, so the rest is written in further calls.
  while (done < count) {
    DWORD n = 0;
    if (!WriteFile(handle_, bytes + done, count - done, &n, nullptr)) Fail(SystemIoError(static_cast<int>(GetLastError())));
    done += n;
  }
  return {done, FT_OK};
}

void FileTarget::Close() {
  const HANDLE handle = handle_;
  // handle_ is cleared first so the destructor does not close the handle again.
  handle_ = nullptr;
  if (handle == nullptr || ToStandardOutput()) return;
  // A close failure that follows an earlier failure is not reported.
  if (!CloseHandle(handle) && !failed_) Fail(SystemIoError(static_cast<int>(GetLastError())));
}
