/*
 * Turns chosen paths into what is opened and shown. FullPath anchors a path to the current folder,
 * and AnnouncedName keeps only its last part. DistinctNames adds folders to a name only while
 * another file would still show the same text.
 */
#include "chosen_file.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "file_errors.h"

std::filesystem::path FullPath(const std::filesystem::path& chosen) {
  if (chosen.empty()) return chosen;
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(chosen, error);
  // If the current folder cannot be found, the path stays as chosen; otherwise its "." and ".."
  // parts are removed by text alone, without looking at the disk.
  return error ? chosen : full.lexically_normal();
}

std::filesystem::path AnnouncedName(const std::filesystem::path& chosen) { return chosen.filename(); }

std::u16string AnnouncedNameText(const std::filesystem::path& chosen) { return PathUtf16Text(AnnouncedName(chosen)); }

namespace {

// The last count parts of path's names (its root left out).
std::filesystem::path LastParts(const std::filesystem::path& path, size_t count) {
  std::vector<std::filesystem::path> parts;
  for (const std::filesystem::path& part : path.relative_path()) parts.push_back(part);
  std::filesystem::path last;
  for (size_t i = parts.size() - std::min(count, parts.size()); i < parts.size(); ++i) last /= parts[i];
  return last;
}

size_t PartCount(const std::filesystem::path& path) {
  const std::filesystem::path relative = path.relative_path();
  return static_cast<size_t>(std::distance(relative.begin(), relative.end()));
}

}  // namespace

std::vector<std::filesystem::path> DistinctNames(const std::vector<std::filesystem::path>& files) {
  std::vector<std::filesystem::path> names;
  for (size_t i = 0; i < files.size(); ++i) {
    size_t count = 1;
    const auto clashes = [&] {
      for (size_t j = 0; j < files.size(); ++j) {
        if (j != i && files[j] != files[i] && LastParts(files[j], count) == LastParts(files[i], count)) return true;
      }
      return false;
    };
    while (count < PartCount(files[i]) && clashes()) ++count;
    names.push_back(LastParts(files[i], count));
  }
  return names;
}
