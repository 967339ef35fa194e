// The file layer's error for an errno met while opening a path: ENOENT is "Invalid
// filename" when the folder does not exist.
#pragma once

#include <filesystem>

#include "file_layer.h"

IoError OpenError(int error, const std::filesystem::path& path);
// What kind of file a non-regular st_mode names: "a pipe", "a folder", "a device"...
const char* FileTypeText(unsigned mode);
