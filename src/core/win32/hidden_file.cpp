/*
 * Tells whether a path carries the hidden attribute; a path whose attributes cannot be read counts
 * as not hidden.
 */
#include "hidden_file.h"

#include <windows.h>

bool IsHiddenFile(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}
