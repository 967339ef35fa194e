// The files a folder stands for when it is chosen (dropped, named, picked in a dialog): its
// .mp3 files in the order Windows' Explorer shows them, without hidden ones.
#pragma once

#include <filesystem>
#include <vector>

// Explorer's order of two file names: runs of digits by their value, letters without regard
// to case (Latin and Cyrillic), and names that are equal so by their exact code units.
bool ExplorerNameLess(const std::filesystem::path& a, const std::filesystem::path& b);

// The folder's .mp3 files (any case of the extension) in ExplorerNameLess order of their
// names; hidden files (hidden_file.h) and the "._NAME" companions macOS writes stay out, and
// so does what cannot be listed.
std::vector<std::filesystem::path> Mp3FilesIn(const std::filesystem::path& folder);
