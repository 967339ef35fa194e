/*
 * Looks up a Russian text in a table built at compile time from russian_texts.inc, by a linear
 * search over context, source and disambiguation.
 */
#include "russian_texts.h"

#include <cstring>

namespace {

struct Entry {
  const char* context;
  const char* source;
  const char* disambiguation;
  const char* translation;
};

const Entry kEntries[] = {
#include "russian_texts.inc"
};

}  // namespace

std::string RussianText(const char* context, const char* source, const char* disambiguation) {
  // A null disambiguation matches entries with an empty one.
  const char* wanted = disambiguation != nullptr ? disambiguation : "";
  for (const Entry& entry : kEntries) {
    if (std::strcmp(entry.source, source) == 0 && std::strcmp(entry.context, context) == 0 &&
        std::strcmp(entry.disambiguation, wanted) == 0)
      return entry.translation;
  }
  return source;
}
