// Hides a test's file the way the system's file manager knows hidden files.
#pragma once

#include <filesystem>

// On Windows gives file the hidden attribute (Wine no longer gives it to dot files by
// itself); on Linux a dot file's name is the mark, which it checks file has.
void MarkHidden(const std::filesystem::path& file);
