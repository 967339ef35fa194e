#include "file_errors.h"

#include <type_traits>

#include "printable_text.h"
#include "unicode_text.h"

IoError::IoError(FileErrorKind kind, int system_code, const std::string& text, bool names_file)
    : std::runtime_error(text), kind_(kind), system_code_(system_code), names_file_(names_file) {}

IoError FileError(FileErrorKind kind, int system_code) {
  switch (kind) {
    case FileErrorKind::NotFound: return IoError(kind, system_code, "File not found");
    case FileErrorKind::FolderNotFound: return IoError(kind, system_code, "Invalid filename");
    case FileErrorKind::TooManyOpenFiles: return IoError(kind, system_code, "Too many open files");
    case FileErrorKind::AccessDenied: return IoError(kind, system_code, "File access denied");
    case FileErrorKind::NotRegularFile:
    case FileErrorKind::Other: break;
  }
  const std::string reason = SystemErrorText(system_code);
  return IoError(kind, system_code,
                 "I/O error " + std::to_string(system_code) + (reason.empty() ? "" : " (" + reason + ")"));
}

IoError NotRegularFileError(const std::filesystem::path& path, const std::string& what) {
  return IoError(FileErrorKind::NotRegularFile, 0, Quoted(PathText(path)) + " is not a regular file (" + what + ")",
                 true);
}

IoError OutputIsInputError(const std::string& shown) {
  return IoError(FileErrorKind::Other, 0, shown + " is the file being sent; writing the stream there would destroy it",
                 true);
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

namespace {

// A template, so that only the branch of the system's own kind of name is compiled.
template <typename Native>
std::u16string Utf16Of(const Native& native) {
  if constexpr (std::is_same_v<typename Native::value_type, char>) {
    return Utf8ToUtf16(native);
  } else {
    return std::u16string(native.begin(), native.end());
  }
}

}  // namespace

std::u16string PathUtf16Text(const std::filesystem::path& path) { return Utf16Of(path.native()); }
