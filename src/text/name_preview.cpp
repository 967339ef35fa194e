/*
 * Works out what the device's eight-character name field will show for a name. PreviewName
 * converts the name to Windows-1251, lets upload_stream::NameField build the field, and compares
 * the field with the name's characters to record what was replaced, cut or dropped.
 * NamePreviewText turns that record into the status line, and NameFieldText gives the same field's
 * bytes for the command line.
 */
#include "name_preview.h"

#include <algorithm>
#include <vector>

#include "printable_text.h"
#include "translation.h"
#include "unicode_text.h"
#include "upload_stream.h"
#include "windows_1251.h"

namespace {

// The name text's characters (a surrogate pair is one), each as UTF-8.
std::vector<std::string> Characters(std::u16string_view text) {
  std::vector<std::string> characters;
  // Utf16CharacterLength steps over a surrogate pair whole, so a character outside the BMP yields
  // one four-byte UTF-8 entry.
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf16CharacterLength(text, i);
    characters.push_back(Utf16ToUtf8(text.substr(i, length)));
    i += length;
  }
  return characters;
}

}  // namespace

NamePreview PreviewName(std::u16string_view name) {
  NamePreview preview;
  preview.empty = name.empty();
  const std::string bytes = ToWindows1251(name);
  const auto field = upload_stream::NameField(bytes);
  const std::vector<std::string> characters = Characters(name);
  for (size_t i = 0; i < field.size(); ++i) {
    preview.field += FromWindows1251(field[i]);
    // The field holds the text's own byte wherever it is no space put in by the rule.
    if (field[i] == '?' && i < characters.size() && characters[i] != "?") preview.replaced = true;
  }
  preview.nothing_left = std::all_of(field.begin(), field.end(), [](uint8_t byte) { return byte == ' '; });
  // The last four bytes never reach the field, so with a field of eight, a 13-byte name leaves 9
  // bytes and cut is set.
  preview.cut = bytes.size() > 4 && bytes.size() - 4 > upload_stream::kNameFieldSize;
  // A tail that starts with "." is taken as an extension and is not reported.
  if (characters.size() >= 4 && characters[characters.size() - 4] != ".") {
    for (size_t i = characters.size() - 4; i < characters.size(); ++i) preview.dropped_tail += characters[i];
  }
  return preview;
}

std::string NamePreviewText(const NamePreview& preview) {
  if (preview.empty) return Tr("Status", "Type a name or choose a file: with the name field empty, Transmit does nothing");
  std::vector<std::string> notes;
  if (preview.nothing_left) {
    notes.push_back(Tr("Status", "nothing of the name is left: its last four characters never reach the device"));
  } else if (!preview.dropped_tail.empty()) {
    notes.push_back(Fill(Tr("Status", "%1 at the end is dropped"), {Guillemets(preview.dropped_tail)}));
  }
  if (preview.cut) notes.push_back(Tr("Status", "cut to 8 characters"));
  if (preview.replaced) notes.push_back(Tr("Status", "«?» for characters the device cannot show"));
  std::string text = Fill(Tr("Status", "Name on the device: %1"), {Guillemets(preview.field)});
  if (notes.empty()) return text;
  text += " (";
  for (size_t i = 0; i < notes.size(); ++i) text += (i > 0 ? "; " : "") + notes[i];
  return text + ")";
}

std::string NameFieldText(std::u16string_view name) {
  const auto field = upload_stream::NameField(ToWindows1251(name));
  std::string text;
  for (const uint8_t byte : field) {
    const bool control = byte < 0x20 || byte == 0x7F;
    text += control ? std::string(1, static_cast<char>(byte)) : FromWindows1251(byte);
  }
  return text;
}
