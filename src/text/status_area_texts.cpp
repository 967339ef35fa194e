/*
 * Writes the window's status lines and boxes: whether the converter is attached, how an upload or
 * a run of files ended, which chosen files cannot be sent, the question about files that would
 * share a device name, and the labels of the converter chooser and the run window. Byte counts get
 * thousands separators, and names are escaped with Printable, with long ones shortened in the
 * middle. Lists of names go through FittedList so that a status line keeps its width.
 */
#include "status_area_texts.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "converter_choice.h"
#include "printable_text.h"
#include "progress_text.h"
#include "translation.h"

namespace {

// Whole byte counts with the language's thousands separator, as 4012345 -> "4,012,345".
std::string Bytes(uint64_t count) { return progress_text::WithThousands(count); }

// The most of a file's name a status line shows: the rest of the line stays in view.
constexpr size_t kNameColumns = 32;
// line(list) with as many of the names (UTF-8, escaped here) in the list as the status
// area's line holds, the first always.
std::string FittedList(const std::vector<std::string>& names, const std::function<std::string(const std::string&)>& line) {
  // Measured with DisplayWidth, in columns, over the whole line as line() builds it.
  constexpr size_t kLineWidth = 46;
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    // Each name is cut to 32 columns and escaped before it joins the list.
    const std::string longer = list + (i > 0 ? ", " : "") + Printable(ShortenedInTheMiddle(names[i], kNameColumns));
    const std::string rest = i + 1 < names.size() ? ", …" : "";
    // A name is tried with ", …" behind it when more names follow, so the line that stops later
    // still fits; the first name goes in even when it alone is too wide. If line("a.mp3, b.mp3,
    // …") measures 50 columns, the result is line("a.mp3, …").
    if (i > 0 && DisplayWidth(line(longer + rest)) > kLineWidth) return line(list + ", …");
    list = longer;
  }
  // Every name fitted, so no ellipsis is added.
  return line(list);
}

std::string FileErrorSummary(FileErrorKind kind) {
  switch (kind) {
    case FileErrorKind::NotFound: return Tr("Status", "the file was not found");
    case FileErrorKind::FolderNotFound: return Tr("Status", "its folder was not found");
    case FileErrorKind::TooManyOpenFiles: return Tr("Status", "too many files are open");
    case FileErrorKind::AccessDenied: return Tr("Status", "this user may not read the file");
    case FileErrorKind::NotRegularFile: return Tr("Status", "it is not a regular file");
    // Other and any value outside the list get the general wording.
    case FileErrorKind::Other: break;
  }
  return Tr("Status", "the file could not be read");
}

}  // namespace

std::string PresenceText(Presence presence) {
  const std::string converter = Guillemets(kDeviceDescription);
  switch (presence) {
    // Unknown gives no status line at all.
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
  // A file error is told first, whatever the result says.
  if (o.file_error) {
    // Once the stream had begun, the device holds part of the file, so the wording is "cut short"
    // rather than "not sent".
    if (o.data_started) {
      return Fill(Tr("Status", "Cut short after %1 of %2 bytes: %3 (the device received an incomplete file)"),
                  {Bytes(o.sent), Bytes(o.total), FileErrorSummary(*o.file_error)});
    }
    return Fill(Tr("Status", "Not sent: %1"), {FileErrorSummary(*o.file_error)});
  }
  switch (o.result) {
    case TransferResult::NotStarted:
    case TransferResult::FileFailed:  // said by file_error above
      return "";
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
      // Every announced byte went out but the file changed, so only a mismatch is possible; fewer
      // bytes mean the file shrank during the upload.
      if (o.sent >= o.total) {
        return Fill(Tr("Status", "The file changed while it was sent: the %1 bytes the device received may not match "
                                 "it (send it again)"),
                    {Bytes(o.sent)});
      }
      return Fill(Tr("Status", "Cut short after %1 of %2 bytes: the file got shorter while it was sent (the device "
                               "received an incomplete file)"),
                  {Bytes(o.sent), Bytes(o.total)});
  }
  return "";
}

std::string ChosenFilesProblemText(const std::vector<UnsendableFile>& files, size_t count) {
  // A single file gets its name and its reason; without a file error, the reason is its size.
  if (files.size() == 1) {
    const UnsendableFile& file = files.front();
    return Fill(Tr("Status", "%1 cannot be sent: %2"),
                {Quoted(file.file), file.error ? FileErrorSummary(*file.error)
                                               : Tr("Status", "it is too large (2 GiB or more)")});
  }
  std::vector<std::string> names;
  for (const UnsendableFile& file : files) names.push_back(file.name);
  // With several files, the line gives the count and as many names as fit.
  return FittedList(names, [&](const std::string& list) {
    return Fill(Tr("Status", "%1 of %2 files cannot be sent: %3"),
                {std::to_string(files.size()), std::to_string(count), list});
  });
}

std::string NoMp3FilesText(const std::string& folder) {
  return Fill(Tr("Status", "%1 contains no .mp3 files"), {Quoted(folder)});
}

std::string RefusedFilesText(size_t refused, size_t count) {
  return Fill(Tr("Status", "Nothing was sent: %1 of %2 files cannot be sent"),
              {std::to_string(refused), std::to_string(count)});
}

std::string RefusedFilesBoxText(const std::vector<RefusedFileLine>& files, size_t count) {
  std::string text = Fill(Tr("Box", "Nothing was sent: %1 of %2 files cannot be sent."),
                          {std::to_string(files.size()), std::to_string(count)}) + "\n";
  for (const RefusedFileLine& file : files) {
    // One line per file, with its escaped name before the reason when it has one.
    text += "\n" + (file.name.empty() ? "" : Printable(file.name) + ": ") + file.reason;
  }
  // A blank line sets the closing advice apart.
  return text + "\n\n" + Tr("Box", "Choose the files again without them, or put right what is said of each");
}

std::string SessionWaitText(const std::string& file) {
  return Fill(Tr("Status", "Sending %1 to the device."), {Quoted(file)});
}

std::string ChosenFilesText(const std::vector<std::string>& names, uint64_t total) {
  return FittedList(names, [&](const std::string& list) {
    return Fill(Tr("Status", "%1 files, %2: %3"), {std::to_string(names.size()), progress_text::Size(total), list});
  });
}

std::string FileOfFilesText(size_t number, size_t count) {
  return Fill(Tr("Status", "%1 of %2"), {std::to_string(number), std::to_string(count)});
}

std::string RunResultText(const RunOutcome& o) {
  // The count line comes first in every outcome.
  const std::string sent = Fill(Tr("Status", "%1 of %2 sent"), {std::to_string(o.sent), std::to_string(o.count)});
  // A failure is told before a stop, with its message on a line of its own below.
  if (!o.failed_in.empty()) {
    return Fill(Tr("Status", "%1; %2 failed:"), {sent, Printable(ShortenedInTheMiddle(o.failed_in, kNameColumns))}) +
           "\n" + o.failure;
  }
  if (!o.stopped_in.empty()) {
    return Fill(Tr("Status", "%1; stopped in %2"), {sent, Printable(ShortenedInTheMiddle(o.stopped_in, kNameColumns))});
  }
  // With neither a failure nor a stop, the line gives the run's totals: the count sent, the bytes
  // and the time.
  return Fill(Tr("Status", "%1, %2 in %3"),
              {sent, progress_text::Size(o.bytes), progress_text::Elapsed(o.seconds)});
}

std::string SameNameQuestion(const std::vector<SameNameGroup>& groups) {
  // So that the box fits the screen with hundreds of files: a few groups, a few files each,
  // each name at most a line's width.
  constexpr size_t kShownGroups = 6;
  constexpr size_t kShownFiles = 12;
  constexpr size_t kQuestionNameColumns = 40;
  std::string text;
  size_t shown = 0;
  for (size_t g = 0; g < groups.size() && g < kShownGroups; ++g) {
    const SameNameGroup& group = groups[g];
    // At least two of each group's files: a group is files whose names are equal.
    const size_t room = std::max<size_t>(2, kShownFiles - std::min(shown, kShownFiles));
    std::string files;
    size_t named = 0;
    for (; named < group.files.size() && named < room; ++named) {
      files += (named > 0 ? ", " : "") + Printable(ShortenedInTheMiddle(group.files[named], kQuestionNameColumns));
    }
    shown += named;
    // Names left out of a group are counted in the same sentence.
    if (named < group.files.size()) {
      files = Fill(Tr("Box", "%1 and %2 more"), {files, std::to_string(group.files.size() - named)});
    }
    text += Fill(Tr("Box", "The device would get the same name, %1, for %2."), {Guillemets(group.field), files}) + "\n";
  }
  // Groups past the sixth are only counted.
  if (groups.size() > kShownGroups) {
    text += Fill(Tr("Box", "More names that several files would get: %1."),
                 {std::to_string(groups.size() - kShownGroups)}) +
            "\n";
  }
  return text + Tr("Box", "Send them all the same?");
}

std::string SameNameRefusedText() {
  return Tr("Status", "Nothing was sent: files would get the same name on the device");
}

std::string ConverterChooserTitle() { return Tr("Chooser", "Which converter?"); }

std::string ConverterChooserQuestion(size_t count) {
  // The count comes from the caller; the description in guillemets is kDeviceDescription, as in
  // PresenceText.
  return Fill(Tr("Chooser", "%1 converters %2 are attached. Send to which of them?"),
              {std::to_string(count), Guillemets(kDeviceDescription)});
}

std::string ConverterChooserCancel() { return Tr("Chooser", "Cancel"); }

std::string ConverterChooserAll() { return Tr("Chooser", "All"); }

std::string RunWindowTitle() { return Tr("RunWindow", "Sending to converters"); }

std::string RunColumnHeading(RunColumn column) {
  switch (column) {
    case RunColumn::Converter: return Tr("RunWindow", "Converter");
    case RunColumn::Place: return Tr("RunWindow", "Plugged in at");
    case RunColumn::File: return Tr("RunWindow", "File");
    case RunColumn::Progress: return Tr("RunWindow", "Progress");
    case RunColumn::State: return Tr("RunWindow", "State");
  }
  // Reached only for a column outside the cases above.
  return "";
}

std::string ConverterSerialText(const AttachedDevice& converter) {
  // An empty serial gets a bracketed note instead of an empty cell.
  return converter.serial.empty() ? Tr("Chooser", "(no serial number)") : PrintableUsbString(converter.serial);
}

std::string ConverterPlaceText(const AttachedDevice& converter) {
  // When bus and address are both zero, the place text is shown as the system gave it.
  if (converter.bus == 0 && converter.address == 0) return Printable(converter.place);
  return Fill(Tr("Chooser", "bus %1, address %2"), {std::to_string(converter.bus), std::to_string(converter.address)});
}

std::string ConverterAccessText(const AttachedDevice& converter, const std::vector<AttachedDevice>& listed) {
  // A serial shared with another listed converter outranks the access state; converters without a
  // serial skip this check.
  if (!converter.serial.empty() && !ConverterChoosable(converter, listed)) {
    return Tr("Chooser", "same serial number as another: they cannot be told apart");
  }
  switch (converter.access) {
    case DeviceAccess::Available: return Tr("Chooser", "can be opened");
    case DeviceAccess::InUse: return Tr("Chooser", "in use by another program");
    case DeviceAccess::NoPermission: return Tr("Chooser", "this user may not open it");
    case DeviceAccess::Unplugged: return Tr("Chooser", "unplugged");
    case DeviceAccess::Error: break;
  }
  // Error and any value outside the list read "cannot be opened".
  return Tr("Chooser", "cannot be opened");
}

std::string ConverterTargetText(const std::vector<std::string>& serials) {
  std::string list;
  // Serials are joined with ", ", each escaped as a USB string.
  for (const std::string& serial : serials) list += (list.empty() ? "" : ", ") + PrintableUsbString(serial);
  return Fill(Tr("Status", "to %1"), {list});
}

std::string ConverterGoneText(const std::string& serial) {
  return Fill(Tr("Status", "Nothing was sent: the converter %1 was unplugged"), {PrintableUsbString(serial)});
}

std::string ConverterTwinText(const std::string& serial) {
  return Fill(Tr("Status", "Nothing was sent: another converter with the serial number %1 was plugged in"),
              {Printable(serial)});
}
