/*
 * Builds the status area's texts. PreviewName runs the name text through Windows-1251 and
 * upload_stream::NameField, reads each field byte back as UTF-8, and notes what was lost.
 * NamePreviewText, PresenceText and ResultText each turn a preview, a presence or an outcome into
 * one translated line, with byte counts grouped by progress_text::WithThousands.
 */
#include "status_text.h"

#include <algorithm>
#include <vector>

#include "name_text.h"
#include "printable_text.h"
#include "progress_text.h"
#include "translation.h"
#include "upload_stream.h"
#include "windows_1251.h"

namespace {

// The name text's characters (a surrogate pair is one), each as UTF-8.
std::vector<std::string> Characters(std::u16string_view text) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one joins into one code point: U+D83D U+DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    std::string utf8;
    // UTF-8 lengths: 1 byte below 0x80, 2 below 0x800, 3 below 0x10000, 4 above. For example,
    // U+00E9 gives 0xC3 0xA9.
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    characters.push_back(utf8);
  }
  return characters;
}

std::string Bytes(uint64_t count) { return progress_text::WithThousands(count); }

std::string FileErrorSummary(FileErrorKind kind) {
  switch (kind) {
    case FileErrorKind::NotFound: return Tr("Status", "the file was not found");
    case FileErrorKind::FolderNotFound: return Tr("Status", "its folder was not found");
    case FileErrorKind::TooManyOpenFiles: return Tr("Status", "too many files are open");
    case FileErrorKind::AccessDenied: return Tr("Status", "this user may not read the file");
    case FileErrorKind::NotRegularFile: return Tr("Status", "it is not a regular file");
    case FileErrorKind::Other: break;
  }
  return Tr("Status", "the file could not be read");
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
  // An empty field also counts as nothing left, since all_of holds over no bytes.
  preview.nothing_left = std::all_of(field.begin(), field.end(), [](uint8_t byte) { return byte == ' '; });
  // The last four bytes never reach the field, so the name is cut when more than kNameFieldSize
  // bytes remain. With a field of 8, a 13-byte name leaves 9 and is cut. The size > 4 test keeps
  // the unsigned subtraction from wrapping.
  preview.cut = bytes.size() > 4 && bytes.size() - 4 > upload_stream::kNameFieldSize;
  // The last four characters count as dropped only when the first of them is not '.'. So
  // "song.mp3" reports nothing, while "track01" reports "ck01".
  if (characters.size() >= 4 && characters[characters.size() - 4] != ".") {
    for (size_t i = characters.size() - 4; i < characters.size(); ++i) preview.dropped_tail += characters[i];
  }
  return preview;
}

std::string Guillemets(const std::string& field) { return "«" + Printable(field) + "»"; }

std::string NamePreviewText(const NamePreview& preview) {
  // An empty name gives only this hint; no preview of the field is shown.
  if (preview.empty) return Tr("Status", "Type a name or choose a file: with the name field empty, Transmit does nothing");
  std::vector<std::string> notes;
  // When nothing is left, the dropped-tail note is not added as well.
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
  // Notes join with "; " inside one pair of parentheses, e.g. "(«ck01» at the end is dropped; cut
  // to 8 characters)".
  for (size_t i = 0; i < notes.size(); ++i) text += (i > 0 ? "; " : "") + notes[i];
  return text + ")";
}

std::string PresenceText(Presence presence) {
  // The converter's description is shown between guillemets in every presence line that names it.
  const std::string converter = Guillemets(kDeviceDescription);
  switch (presence) {
    // Unknown gives an empty line, so nothing is said about the converter.
    case Presence::Unknown: return "";
    case Presence::Absent: return Fill(Tr("Status", "Converter %1: not attached"), {converter});
    case Presence::OtherDescription:
      return Fill(Tr("Status", "Converter %1: not attached (an FTDI converter with another description is)"),
                  {converter});
    case Presence::NoPermission:
      return Tr("Status", "An FTDI converter is attached, but this user may not open it");
    case Presence::Attached: return Fill(Tr("Status", "Converter %1: attached"), {converter});
  }
  return "";
}

std::string ResultText(const TransferOutcome& o) {
  // A file error outranks the result. Whether the size had already been announced decides between
  // "Cut short after" with byte counts and a plain "Not sent".
  if (o.file_error) {
    if (o.data_started) {
      return Fill(Tr("Status", "Cut short after %1 of %2 bytes: %3 (the device received an incomplete file)"),
                  {Bytes(o.sent), Bytes(o.total), FileErrorSummary(*o.file_error)});
    }
    return Fill(Tr("Status", "Not sent: %1"), {FileErrorSummary(*o.file_error)});
  }
  switch (o.result) {
    case TransferResult::NotStarted: return "";
    case TransferResult::Completed:
      return Fill(Tr("Status", "Sent %1: %2 bytes in %3"),
                  {Guillemets(o.field), Bytes(o.sent), progress_text::Elapsed(o.seconds)});
    case TransferResult::Stopped:
      return Fill(Tr("Status", "Stopped after %1 of %2 bytes (the device received an incomplete file)"),
                  {Bytes(o.sent), Bytes(o.total)});
    case TransferResult::DeviceSetupFailed:
      return Tr("Status", "Not sent: the converter could not be opened or set up");
    case TransferResult::FileTooLarge: return Tr("Status", "Not sent: the file is too large (2 GiB or more)");
    case TransferResult::WriteFailed:
      return Tr("Status", "Cut short: the converter failed during the upload (the device received an incomplete file)");
    case TransferResult::DeviceStalled:
      return Tr("Status", "Cut short: the device stopped taking data (it received an incomplete file)");
    case TransferResult::FileChanged:
      // If sent reached total, the device got the full length but perhaps different bytes. If it
      // fell short, the file shrank before the end.
      if (o.sent >= o.total) {
        return Fill(Tr("Status", "The file changed while it was sent: the %1 bytes the device received may not match "
                                 "it (send it again)"),
                    {Bytes(o.sent)});
      }
      return Fill(Tr("Status", "Cut short after %1 of %2 bytes: the file got shorter while it was sent (the device "
                               "received an incomplete file)"),
                  {Bytes(o.sent), Bytes(o.total)});
  }
  // Reached only by a result value outside the listed cases.
  return "";
}

std::string ChosenFileProblemText(const std::string& file, FileErrorKind kind) {
  return Fill(Tr("Status", "%1 cannot be sent: %2"), {Quoted(file), FileErrorSummary(kind)});
}
