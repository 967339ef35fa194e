// How a chosen file becomes what the transfer opens and what the device is told: one rule
// for the windows' File button and the command line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The full path under which a chosen file is opened.
std::filesystem::path FullPath(const std::filesystem::path& chosen);

// The name a chosen file is announced under unless the user gives another: the part of
// the path after its last separator (on Windows also after a drive's ":").
std::filesystem::path AnnouncedName(const std::filesystem::path& chosen);
// The same as the name field's text: on Linux a byte that is not UTF-8 becomes U+FFFD,
// as the name field shows it.
std::u16string AnnouncedNameText(const std::filesystem::path& chosen);

// How the user tells the files apart: each by its name, or where names alone are equal, by
// its name after as many of its folders as it takes ("disc1/track01.mp3").
std::vector<std::filesystem::path> DistinctNames(const std::vector<std::filesystem::path>& files);
