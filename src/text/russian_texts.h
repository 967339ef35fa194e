// The Russian translation for a front end without Qt's translation mechanism (the Win32
// window): made at build time from translations/zagruzchik_ru.ts, the Qt window's source.
#pragma once

#include <string>

// The Russian text of a context's source, or the source where the file has none.
std::string RussianText(const char* context, const char* source, const char* disambiguation);
