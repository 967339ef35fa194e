#include "name_warning.h"

#include "printable_text.h"
#include "name_preview.h"

std::string NameWarning(const std::u16string& name) {
  NamePreview preview = PreviewName(name);
  if (!preview.nothing_left && preview.dropped_tail.empty() && !preview.replaced) return "";
  // Both come from the name, which is outside text.
  preview.field = Printable(preview.field);
  preview.dropped_tail = Printable(preview.dropped_tail);
  return NamePreviewText(preview) + ".";
}
