/*
 * Gives the file layer its Windows side: InputFile opens only regular disk files for reading and
 * reports their size and last-write time, and OutputFile writes to a disk file, a console or
 * standard output. Device-namespace paths are refused from their full path name before any open,
 * and opened handles are then checked by their type. Handles are kept as integers and turned back
 * into HANDLE by the two helpers below. Each failing system call becomes an IoError through
 * SystemIoError. Close marks the handle closed before closing it, so the destructor never closes
 * it again.
 */
#include "file_layer.h"
#include "wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <optional>

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t Stored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

[[noreturn]] void ThrowLastError() { throw SystemIoError(static_cast<int>(GetLastError())); }

// The path as Windows resolves it (GetFullPathNameW): NUL becomes \\.\NUL.
std::wstring FullPathName(const std::filesystem::path& path) {
  // With no buffer the call returns the size needed, including the terminating null; the second
  // call returns the length without it, so the resize drops the null. On failure the path is used
  // as it stands.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path.wstring();
  std::wstring full(size, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  return full;
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

// What a path names that is no file on a disk, or nullptr. Named pipes and devices
// (\\.\pipe\..., NUL, CON, COM1 and the like, which the full path turns into \\.\NUL...)
// are refused without being opened: opening a pipe connects to its server, opening a port
// acts on its lines.
std::optional<FileType> DeviceNamespaceKind(const std::filesystem::path& path) {
  const std::wstring full = FullPathName(path);
  for (const wchar_t* prefix : {L"\\\\.\\", L"\\\\?\\"}) {
    if (!StartsWithNoCase(full, prefix)) continue;
    // Both prefixes have four characters, so \\.\pipe\x leaves "pipe\x".
    const std::wstring rest = full.substr(4);
    if (StartsWithNoCase(rest, L"pipe\\")) return FileType::Pipe;
    // \\?\C:\... and \\?\UNC\... are ordinary long paths.
    const bool drive = rest.size() >= 2 && rest[1] == L':';
    // \\?\C:\dir leaves "C:\dir", whose second character is ':', so it is an ordinary path.
    if (drive || StartsWithNoCase(rest, L"UNC\\")) return std::nullopt;
    return FileType::Device;
  }
  return std::nullopt;
}

std::optional<FileType> FileTypeKind(HANDLE handle) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: return std::nullopt;
    case FILE_TYPE_PIPE: return FileType::Pipe;
    case FILE_TYPE_CHAR: return FileType::Device;
    // FILE_TYPE_UNKNOWN and FILE_TYPE_REMOTE land here.
    default: return FileType::NotAFile;
  }
}

}  // namespace

std::string SystemErrorText(int system_code) {
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through &text, hence the cast and the LocalFree.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(system_code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0 || text == nullptr) return "";
  std::string message = Utf8Text(std::wstring_view(text, n));
  LocalFree(text);
  // "Access is denied.\r\n" comes back as "Access is denied".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

// Windows' own numbers follow the texts: 2 not found, 3 path not found, 4 too many open
// files, 5 access denied.
IoError SystemIoError(int system_code) {
  switch (system_code) {
    case ERROR_FILE_NOT_FOUND: return FileError(FileErrorKind::NotFound, system_code);
    case ERROR_PATH_NOT_FOUND: return FileError(FileErrorKind::FolderNotFound, system_code);
    case ERROR_TOO_MANY_OPEN_FILES: return FileError(FileErrorKind::TooManyOpenFiles, system_code);
    case ERROR_ACCESS_DENIED: return FileError(FileErrorKind::AccessDenied, system_code);
    default: return FileError(FileErrorKind::Other, system_code);
  }
}

InputFile::InputFile(const std::filesystem::path& path) : handle_(Stored(INVALID_HANDLE_VALUE)) {
  // An empty path is refused as not found, with no system call.
  if (path.empty()) throw FileError(FileErrorKind::NotFound, ERROR_FILE_NOT_FOUND);
  if (const std::optional<FileType> kind = DeviceNamespaceKind(path)) throw NotRegularFileError(path, *kind);
  // A failing GetFileAttributesW is no error here: the open below reports it.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw NotRegularFileError(path, FileType::Folder);
  }
  // OPEN_EXISTING never creates the file; shared writing lets another program keep writing it,
  // which the transfer's stamp comparison notices.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
  // A name that passed the path check may still open a pipe or character device.
  if (const std::optional<FileType> kind = FileTypeKind(handle)) {
    CloseHandle(handle);
    throw NotRegularFileError(path, *kind);
  }
  handle_ = Stored(handle);
}

InputFile::~InputFile() {
  if (Handle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(Handle(handle_));
}

FileStamp InputFile::Stamp() {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(Handle(handle_), &info)) ThrowLastError();
  // High 1 and low 5 give 4294967301; the write time is the raw FILETIME count.
  const auto wide = [](DWORD high, DWORD low) { return static_cast<int64_t>(high) << 32 | low; };
  return {wide(info.nFileSizeHigh, info.nFileSizeLow),
          wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
}

size_t InputFile::Read(void* buffer, size_t size) {
  DWORD n = 0;
  // A request above MAXDWORD becomes a short read; zero bytes with success is the end of the file.
  const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, MAXDWORD));
  if (!ReadFile(Handle(handle_), buffer, wanted, &n, nullptr)) ThrowLastError();
  return n;
}

void InputFile::Close() {
  const HANDLE handle = Handle(handle_);
  // Invalid before CloseHandle, so the destructor skips it even when this throws.
  handle_ = Stored(INVALID_HANDLE_VALUE);
  if (!CloseHandle(handle)) ThrowLastError();
}

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// The refusal of an output that is neither a file on a disk nor a console.
IoError NotWritableError(const std::optional<std::filesystem::path>& output, FileType type) {
  return IoError(FileErrorKind::NotRegularFile, FileRefusal::NotFileOrConsole, output, type);
}

}  // namespace

OutputFile::OutputFile(StandardOutput, const std::filesystem::path& input) : standard_output_(true) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  // Both a null and an invalid handle mean the process has no standard output.
  if (out == nullptr || out == INVALID_HANDLE_VALUE) throw SystemIoError(ERROR_INVALID_HANDLE);
  handle_ = Stored(out);
  // Only output that is the input file is refused; standard_output_ skips the kind check.
  CheckWritable(input, std::nullopt);
}

OutputFile::OutputFile(const std::filesystem::path& path, const std::filesystem::path& input)
    : standard_output_(false) {
  // A named pipe would be connected to, a device acted on: neither is opened.
  if (DeviceNamespaceKind(path)) throw NotWritableError(path, FileType::DeviceOrPipe);
  // OPEN_ALWAYS leaves an existing file's bytes in place until CheckWritable has passed.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
  handle_ = Stored(handle);
  try {
    // Emptied only once it is known not to be the input.
    CheckWritable(input, path);
    // The handle is at position zero, so SetEndOfFile empties the file.
    if (!IsConsole(handle) && !SetEndOfFile(handle)) ThrowLastError();
  } catch (...) {
    // A throwing constructor gets no destructor, so the handle is closed here.
    CloseHandle(handle);
    throw;
  }
}

OutputFile::~OutputFile() {
  if (handle_ != -1 && !standard_output_) CloseHandle(Handle(handle_));
}

void OutputFile::CheckWritable(const std::filesystem::path& input,
                               const std::optional<std::filesystem::path>& output_path) {
  const HANDLE handle = Handle(handle_);
  BY_HANDLE_FILE_INFORMATION output = {};
  const bool is_disk_file = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &output);
  if (is_disk_file) {
    const HANDLE in = CreateFileW(input.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION sent = {};
    // Equal volume serial and file index mean the same file, whatever path or hard link reached
    // it; an input that cannot be opened never counts as the output.
    const bool same = in != INVALID_HANDLE_VALUE && GetFileInformationByHandle(in, &sent) &&
                      sent.dwVolumeSerialNumber == output.dwVolumeSerialNumber &&
                      sent.nFileIndexHigh == output.nFileIndexHigh && sent.nFileIndexLow == output.nFileIndexLow;
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    if (same) throw OutputIsInputError(output_path);
  }
  // Standard output is the caller's choice, whatever it is.
  if (!standard_output_ && !is_disk_file && !IsConsole(handle)) {
    // A disk handle whose information failed gives no kind, hence NotAFile.
    throw NotWritableError(output_path, FileTypeKind(handle).value_or(FileType::NotAFile));
  }
}

void OutputFile::Write(const void* bytes, size_t count) {
  const auto* from = static_cast<const char*>(bytes);
  // WriteFile may take fewer bytes than asked, so the loop writes the rest.
  for (size_t done = 0; done < count;) {
    DWORD n = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(count - done, MAXDWORD));
    if (!WriteFile(Handle(handle_), from + done, wanted, &n, nullptr)) ThrowLastError();
    done += n;
  }
}

void OutputFile::Close() {
  const HANDLE handle = Handle(handle_);
  // -1 is INVALID_HANDLE_VALUE's stored form, so a second Close returns at once.
  handle_ = -1;
  if (handle == INVALID_HANDLE_VALUE || standard_output_) return;
  if (!CloseHandle(handle)) ThrowLastError();
}
