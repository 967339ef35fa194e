/*
 * Checks, without changing anything, that the file's name starts with a dot, and throws if it does
 * not.
 */
#include "hidden_mark.h"

#include <stdexcept>
#include <string>

void MarkHidden(const std::filesystem::path& file) {
  const std::string name = file.filename().native();
  if (name.empty() || name.front() != '.') throw std::invalid_argument("not a dot file: " + name);
}
