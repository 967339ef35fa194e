// The file layer's number for an errno met while opening a path: 2 or 3 for ENOENT (3 when
// the folder does not exist), 4, 5, or the errno itself.
#pragma once

#include <filesystem>

int FileErrorCode(int error, const std::filesystem::path& path);
