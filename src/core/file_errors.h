// The file layer's one error type: every failure to open, read, write or close a file throws
// IoError with its kind, the operating system's error number and the text the user sees.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

enum class FileErrorKind {
  NotFound,          // "File not found"
  FolderNotFound,    // "Invalid filename"
  TooManyOpenFiles,  // "Too many open files"
  AccessDenied,      // "File access denied"
  NotRegularFile,    // a pipe, a device, a folder...: "\"p\" is not a regular file (a pipe)"
  Other,             // "I/O error 5 (Input/output error)"
};

class IoError : public std::runtime_error {
 public:
  // system_code: the operating system's error number (0 where there is none). names_file:
  // the text names the file it is about ("\"p\" is not a regular file (a pipe)").
  IoError(FileErrorKind kind, int system_code, const std::string& text, bool names_file = false);
  FileErrorKind kind() const { return kind_; }
  int system_code() const { return system_code_; }
  bool names_file() const { return names_file_; }

 private:
  FileErrorKind kind_;
  int system_code_;
  bool names_file_;
};

// The error of a kind with its own text ("File not found"...), or for Other the text
// "I/O error N (the system's text)".
IoError FileError(FileErrorKind kind, int system_code);
// The error for a system error number met on an open file: the kind the number names.
IoError SystemIoError(int system_code);
// The system's own text for an error number, without a final full stop.
std::string SystemErrorText(int system_code);
// The refusal of a path that is no regular file; what says which kind it is ("a pipe").
IoError NotRegularFileError(const std::filesystem::path& path, const std::string& what);
// The refusal of an output that is the file being sent; shown: how the output is named.
IoError OutputIsInputError(const std::string& shown);
// A path as UTF-8, for the user's texts.
std::string PathText(const std::filesystem::path& path);
// A path as UTF-16, for the name field and titles: where names are bytes, one that is not
// UTF-8 becomes U+FFFD (path::u16string() would throw).
std::u16string PathUtf16Text(const std::filesystem::path& path);
