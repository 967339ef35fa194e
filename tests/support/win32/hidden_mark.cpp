/*
 * Adds the hidden attribute to the file's present attributes. If reading or setting them fails, it
 * throws a system_error that carries the system's last error.
 */
#include "hidden_mark.h"

#include <windows.h>

#include <string>
#include <system_error>

void MarkHidden(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !SetFileAttributesW(file.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN))
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "hiding " + file.string());
}
