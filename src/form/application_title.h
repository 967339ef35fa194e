// The application's title, as the desktop and the default error box show it.
#pragma once

#include <filesystem>
#include <string>

// The program file's name without its folder and without everything from its first full
// stop on; the first character as stored, the rest in lower case (Latin and Cyrillic
// letters): "zagruzchik" on Linux, "Zagruzchik" for Zagruzchik.exe.
std::u16string ApplicationTitle(const std::filesystem::path& program);
