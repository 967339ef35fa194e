/*
 * Cuts the file name at its first full stop, or keeps all of it if there is none, and lower-cases
 * every unit after the first with LowerCase.
 */
#include "application_title.h"

#include "file_errors.h"
#include "unicode_text.h"

std::u16string ApplicationTitle(const std::filesystem::path& program) {
  std::u16string name = PathUtf16Text(program.filename());
  name = name.substr(0, name.find(u'.'));
  for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char16_t>(LowerCase(name[i]));
  return name;
}
