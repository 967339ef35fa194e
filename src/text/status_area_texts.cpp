#include "status_area_texts.h"

#include <vector>

#include "printable_text.h"
#include "progress_text.h"
#include "translation.h"

namespace {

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

std::string PresenceText(Presence presence) {
  const std::string converter = Guillemets(kDeviceDescription);
  switch (presence) {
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
  if (o.file_error) {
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

std::string ChosenFileProblemText(const std::string& file, FileErrorKind kind) {
  return Fill(Tr("Status", "%1 cannot be sent: %2"), {Quoted(file), FileErrorSummary(kind)});
}

std::string SessionWaitText(const std::string& file) {
  return Fill(Tr("Status", "Sending %1 to the device."), {Quoted(file)});
}
