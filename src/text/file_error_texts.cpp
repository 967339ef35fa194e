/*
 * Renders the file layer's IoError records. A refusal becomes a translated sentence with the
 * quoted path (or standard output when there is no path) and the file's type. Any other error
 * falls to KindText's English wording or to the system's error code. ErrorText sends IoErrors here
 * and passes other exceptions' own text through, and FileErrorReportText builds the command line's
 * multi-line report on top of FileErrorText.
 */
#include "file_error_texts.h"

#include "printable_text.h"
#include "translation.h"

namespace {

std::string TypeText(FileType type) {
  switch (type) {
    case FileType::Pipe: return Tr("FileError", "a pipe");
    case FileType::Folder: return Tr("FileError", "a folder");
    case FileType::Device: return Tr("FileError", "a device");
    case FileType::DiskDevice: return Tr("FileError", "a disk device");
    case FileType::Socket: return Tr("FileError", "a socket");
    case FileType::MadeUpFile: return Tr("FileError", "a file the system makes up as it is read");
    case FileType::DeviceOrPipe: return Tr("FileError", "a device or a pipe");
    // NotAFile and any value outside the list read "not a file".
    case FileType::NotAFile: break;
  }
  return Tr("FileError", "not a file");
}

// The file layer's own texts, which stay English.
std::string KindText(const IoError& error) {
  switch (error.kind()) {
    case FileErrorKind::NotFound: return "File not found";
    case FileErrorKind::FolderNotFound: return "Invalid filename";
    case FileErrorKind::TooManyOpenFiles: return "Too many open files";
    case FileErrorKind::AccessDenied: return "File access denied";
    // These and any value outside the list are told by the system's code instead.
    case FileErrorKind::NotRegularFile:
    case FileErrorKind::Other: break;
  }
  const std::string reason = SystemErrorText(error.system_code());
  // Code 5 with the system's text gives "I/O error 5 (Input/output error)"; an empty system text
  // drops the parentheses.
  return "I/O error " + std::to_string(error.system_code()) + (reason.empty() ? "" : " (" + reason + ")");
}

}  // namespace

std::string StandardOutputName() { return Tr("FileError", "standard output"); }

std::string FileErrorText(const IoError& error) {
  const std::string shown = error.path() ? Quoted(PathText(*error.path())) : StandardOutputName();
  switch (error.refusal()) {
    // With no refusal, the error's kind decides the text.
    case FileRefusal::None: break;
    case FileRefusal::NotRegularFile:
      return Fill(Tr("FileError", "%1 is not a regular file (%2)"), {shown, TypeText(error.type())});
    case FileRefusal::NotFileOrTerminal:
      return Fill(Tr("FileError", "%1 is not a regular file or a terminal (%2)"), {shown, TypeText(error.type())});
    case FileRefusal::NotFileOrConsole:
      return Fill(Tr("FileError", "%1 is not a regular file or a console (%2)"), {shown, TypeText(error.type())});
    case FileRefusal::OutputIsInput:
      return Fill(Tr("FileError", "%1 is the file being sent; writing the stream there would destroy it"), {shown});
  }
  return KindText(error);
}

std::string ErrorText(const std::exception& error) {
  if (const auto* io = dynamic_cast<const IoError*>(&error)) return FileErrorText(*io);
  return error.what();
}

std::string FileErrorReportText(const IoError& error, const std::string& consequence, const std::string& which,
                                bool writing, bool name_it) {
  std::string text = FileErrorText(error) + ".";
  // Skipped when the error's own text already names the file, so the name is not given twice.
  if (!error.names_file() && name_it) {
    text +=
        "\n" + Fill(writing ? Tr("FileError", "(writing %1)") : Tr("FileError", "(reading %1)"), {Printable(which)});
  }
  if (error.kind() == FileErrorKind::FolderNotFound) {
    // The folder is the parent of which, the path as the user gave it.
    text += "\n" + Fill(Tr("FileError", "The folder %1 was not found."),
                        {Quoted(PathText(PathFromUtf8(which).parent_path()))});
  }
  if (!consequence.empty()) text += "\n" + consequence + ".";
  return text;
}
