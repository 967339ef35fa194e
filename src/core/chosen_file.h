// How a chosen file becomes what the transfer opens and what the device is told: one rule
// for the windows' File button and the command line.
#pragma once

#include <filesystem>

// The full path under which a chosen file is opened.
std::filesystem::path FullPath(const std::filesystem::path& chosen);

// The name a chosen file is announced under unless the user gives another: the part of
// the path after its last separator (on Windows also after a drive's ":").
std::filesystem::path AnnouncedName(const std::filesystem::path& chosen);
