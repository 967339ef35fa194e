/*
 * Builds the file layer's errors and converts paths between their native form and the UTF-8 and
 * UTF-16 texts shown to the user.
 */
#include "file_errors.h"

#include <type_traits>

#include "unicode_text.h"

IoError FileError(FileErrorKind kind, int system_code) { return IoError(kind, system_code); }

IoError NotRegularFileError(const std::filesystem::path& path, FileType type) {
  return IoError(FileErrorKind::NotRegularFile, FileRefusal::NotRegularFile, path, type);
}

IoError OutputIsInputError(const std::optional<std::filesystem::path>& output) {
  return IoError(FileErrorKind::Other, FileRefusal::OutputIsInput, output, FileType::NotAFile);
}

std::string PathText(const std::filesystem::path& path) {
  // The UTF-8 bytes are copied unchanged into a plain string, so PathFromUtf8 gets the same path
  // back.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

namespace {

// A template, so that only the branch of the system's own kind of name is compiled.
template <typename Native>
std::u16string Utf16Of(const Native& native) {
  if constexpr (std::is_same_v<typename Native::value_type, char>) {
    return Utf8ToUtf16(native);
  } else {
    // Wide names are UTF-16 already and are copied unit by unit, a lone surrogate included.
    return std::u16string(native.begin(), native.end());
  }
}

}  // namespace

std::u16string PathUtf16Text(const std::filesystem::path& path) { return Utf16Of(path.native()); }
