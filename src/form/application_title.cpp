#include "application_title.h"

namespace {

char16_t Lower(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);   // À..Þ
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);              // А..Я
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);              // Ѐ..Џ
  return c;
}

}  // namespace

std::u16string ApplicationTitle(const std::filesystem::path& program) {
  std::u16string name = program.filename().u16string();
  name = name.substr(0, name.find(u'.'));
  for (size_t i = 1; i < name.size(); ++i) name[i] = Lower(name[i]);
  return name;
}
