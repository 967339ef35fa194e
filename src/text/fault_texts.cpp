/*
 * Words each transfer fault for the device box and the command line. FaultText switches on the
 * fault's kind. For write failures and stalls, it tells a fault in the closing zero bytes after
 * all the data apart from one during the data. Numbers go in as plain decimal text through Fill.
 * FileErrorBoxText adds what the device received to a file error's text, and WarningText wraps the
 * text of a failure to close the file.
 */
#include "fault_texts.h"

#include "D2XXUnit.h"
#include "file_error_texts.h"
#include "translation.h"
#include "upload_stream.h"

namespace {

std::string Number(int64_t value) { return std::to_string(value); }

std::string CheckTheDevice() { return Tr("Fault", "Check the device and its cable, then send the file again."); }

// A fault of the device in the trailer after all the data.
std::string TrailerText(const TransferFault& fault) {
  // Reached only under InTrailerAfterAllData; it reads trailer_sent through *.
  return Fill(Tr("Fault", "all %1 bytes of the file reached the device, but only %2 of the %3 closing zero bytes did."),
              {Number(fault.sent), Number(*fault.trailer_sent), Number(upload_stream::kTrailerSize)});
}

}  // namespace

std::string FaultText(const TransferFault& f) {
  switch (f.kind) {
    case FaultKind::WriteFailed: {
      const std::string what =
          f.InTrailerAfterAllData()
              ? Tr("Fault", "The file was not sent completely:") + " " + TrailerText(f)
              : Fill(Tr("Fault", "The file was not sent completely (%1 of %2 bytes reached the device)."),
                     {Number(f.sent), Number(f.length)});
      // The driver's caption stays untranslated on its own first line, and the translated account
      // and advice follow on the next.
      return "FT_Write" + D2XXUnit::DriverStatusText(f.status) + "\n" + what + " " + CheckTheDevice();
    }
    case FaultKind::Stalled: {
      const std::string what =
          f.InTrailerAfterAllData()
              ? Tr("Fault", "The device stopped taking data in the closing zero bytes:") + " " + TrailerText(f)
              : Fill(Tr("Fault", "The device stopped taking data after %1 of %2 bytes."),
                     {Number(f.sent), Number(f.length)});
      // A stall has no driver status, so no caption comes first.
      return what + " " + CheckTheDevice();
    }
    case FaultKind::TooLarge:
      return Fill(Tr("Fault", "The file is too large to send: it has %1 bytes, and the device takes at most %2 bytes "
                              "(just under 2 GiB)."),
                  {Number(f.length), Number(kLargestFile)});
    case FaultKind::FileShrank:
      return Fill(Tr("Fault", "The file changed while it was being sent: it ended after %1 of the announced %2 bytes, "
                              "so the device received an incomplete file. Send it again."),
                  {Number(f.sent), Number(f.length)});
    case FaultKind::FileChanged:
      return Fill(Tr("Fault", "The file changed while it was being sent: its size or time of modification is not what "
                              "it was when the upload began, so the %1 bytes the device received may not match the "
                              "file. Send it again."),
                  {Number(f.sent)});
  }
  // Reached only for a kind outside the cases above.
  return "";
}

std::string IncompleteFileText(const IncompleteFile& incomplete) {
  return Fill(Tr("Fault", "The device received an incomplete file: %1 of %2 bytes, then the closing zero bytes"),
              {Number(incomplete.sent), Number(incomplete.length)});
}

std::string FileErrorBoxText(const TransferFileError& error) {
  // The full stop ends FileErrorText, which has none of its own; without an incomplete record the
  // text ends unpunctuated.
  return FileErrorText(error.error) + (error.incomplete ? ".\n" + IncompleteFileText(*error.incomplete) : "");
}

std::string WarningText(const TransferWarning& warning) {
  return Fill(Tr("Fault", "The file was sent, but closing it afterwards failed: %1."),
              {FileErrorText(warning.close_error)});
}
