// The wide text of the Win32 calls is UTF-16: the program's UTF-8 texts to it and back.
#pragma once

#include <string>
#include <string_view>

#include "unicode_text.h"

inline std::wstring WideText(std::string_view utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  return std::wstring(text.begin(), text.end());
}

inline std::string Utf8Text(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}
