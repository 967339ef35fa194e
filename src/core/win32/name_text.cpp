#include "name_text.h"

#include <windows.h>

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string ToWindows1251(std::u16string_view text) {
  // WideCharToMultiByte maps each UTF-16 unit on its own; a surrogate pair is one
  // character and gives one "?", so pairs are folded first.
  std::wstring units;
  units.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (i + 1 < text.size() && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1])) {
      units += L'?';
      ++i;
    } else {
      units += static_cast<wchar_t>(text[i]);
    }
  }
  if (units.empty()) return {};
  // No best fit: a character that Windows-1251 lacks becomes "?", never a look-alike.
  const int size = static_cast<int>(units.size());
  std::string bytes(units.size(), '?');
  const int n = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, units.data(), size, bytes.data(), size, "?",
                                    nullptr);
  bytes.resize(static_cast<size_t>(n));
  return bytes;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
  return std::u16string(wide.begin(), wide.end());
}
