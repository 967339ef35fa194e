// Whether a file is one the system's file manager hides: a dot file on Linux, a file with the
// hidden attribute on Windows.
#pragma once

#include <filesystem>

bool IsHiddenFile(const std::filesystem::path& file);
