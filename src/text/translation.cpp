/*
 * Keeps the one installed translation function in a function-local static, which Tr consults and
 * falls back from to the English source; Fill then puts numbered arguments into the looked-up
 * pattern.
 */
#include "translation.h"

#include <vector>

namespace {

TranslateFunction& Installed() {
  static TranslateFunction translate;
  return translate;
}

}  // namespace

void SetTranslation(TranslateFunction translate) { Installed() = std::move(translate); }

std::string Tr(const char* context, const char* source, const char* disambiguation) {
  const TranslateFunction& translate = Installed();
  return translate ? translate(context, source, disambiguation) : source;
}

std::string Fill(const std::string& pattern, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // Only %1 to %9 with a matching argument are replaced, and "%0" or an out-of-range "%4" stays
    // as written; e.g. "%2 of %3" with {"a","b","c"} gives "b of c".
    if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < values.size()) {
      text += values[static_cast<size_t>(next - '1')];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}
