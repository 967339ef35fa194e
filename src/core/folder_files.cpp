#include "folder_files.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>
#include <type_traits>

#include "hidden_file.h"
#include "unicode_text.h"

namespace {

using Native = std::filesystem::path::string_type;

// A name's characters: from UTF-8 where the system's names are bytes (a byte that starts no
// valid sequence stands for itself, apart from every character), else from UTF-16. A
// template, so that only the branch of the system's own kind of name is compiled.
template <typename Name>
std::u32string Characters(const Name& name) {
  std::u32string characters;
  if constexpr (std::is_same_v<typename Name::value_type, char>) {
    for (size_t i = 0; i < name.size();) {
      const size_t length = Utf8SequenceLength(name, i);
      characters += length == 0 ? char32_t{0xDC00} + static_cast<unsigned char>(name[i]) : Utf8CodePoint(name, i, length);
      i += length == 0 ? 1 : length;
    }
  } else {
    const std::u16string units(name.begin(), name.end());
    for (size_t i = 0; i < units.size();) {
      const size_t length = Utf16CharacterLength(units, i);
      characters += Utf16CodePoint(units, i, length);
      i += length;
    }
  }
  return characters;
}

// Where a character sorts: as its small letter, and ё right after е, as in the alphabet.
uint64_t SortKey(char32_t c) {
  const char32_t small = LowerCase(c);
  return small == U'ё' ? uint64_t{U'е'} * 2 + 1 : uint64_t{small} * 2;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The run of digits from i, without its leading zeros; i moves past the run.
std::u32string DigitRun(const std::u32string& text, size_t& i) {
  while (i < text.size() && text[i] == U'0') ++i;
  const size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return text.substr(start, i - start);
}

bool IsMp3(const std::filesystem::path& file) {
  const Native extension = file.extension().native();
  if (extension.size() != 4) return false;
  const char32_t wanted[] = {U'.', U'm', U'p', U'3'};
  for (size_t i = 0; i < 4; ++i) {
    if (LowerCase(static_cast<char32_t>(extension[i])) != wanted[i]) return false;
  }
  return true;
}

// The companion macOS writes beside a file on a stick that has no room for its metadata.
bool IsMacCompanion(const std::filesystem::path& file) {
  const Native name = file.filename().native();
  return name.size() > 2 && name[0] == '.' && name[1] == '_';
}

}  // namespace

bool ExplorerNameLess(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::u32string x = Characters(a.native()), y = Characters(b.native());
  size_t i = 0, j = 0;
  while (i < x.size() && j < y.size()) {
    if (IsDigit(x[i]) && IsDigit(y[j])) {
      // Equal in length without leading zeros, the larger number has the larger first digit.
      const std::u32string m = DigitRun(x, i), n = DigitRun(y, j);
      if (m.size() != n.size()) return m.size() < n.size();
      if (m != n) return m < n;
      continue;
    }
    const uint64_t c = SortKey(x[i++]), d = SortKey(y[j++]);
    if (c != d) return c < d;
  }
  if ((i < x.size()) != (j < y.size())) return j < y.size();
  return a.native() < b.native();
}

std::vector<std::filesystem::path> Mp3FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& file = it->path();
    std::error_code type_error;
    if (!IsMp3(file) || IsMacCompanion(file) || IsHiddenFile(file) || !it->is_regular_file(type_error)) continue;
    files.push_back(file);
  }
  std::sort(files.begin(), files.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
    return ExplorerNameLess(a.filename(), b.filename());
  });
  return files;
}
