#include "chosen_file.h"

std::filesystem::path FullPath(const std::filesystem::path& chosen) {
  if (chosen.empty()) return chosen;
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(chosen, error);
  return error ? chosen : full.lexically_normal();
}

std::filesystem::path AnnouncedName(const std::filesystem::path& chosen) { return chosen.filename(); }
