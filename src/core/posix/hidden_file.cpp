/*
 * A name starting with a dot is hidden; an empty one is not.
 */
#include "hidden_file.h"

#include <string>

bool IsHiddenFile(const std::filesystem::path& file) {
  const std::string name = file.filename().native();
  return !name.empty() && name.front() == '.';
}
