// The file layer's one error type: every failure to open, read, write or close a file throws
// IoError, a record of what happened (its kind, the operating system's error number, and for
// a refusal which one, the file's path and what the file is). src/text says it to the user.
#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

enum class FileErrorKind {
  NotFound,          // no such file
  FolderNotFound,    // the file's folder does not exist
  TooManyOpenFiles,
  AccessDenied,
  NotRegularFile,    // a pipe, a device, a folder...
  Other,             // any other system error number, or the output that is the input
};

// Why the file layer refused a path that it could open or look at.
enum class FileRefusal {
  None,
  NotRegularFile,      // the input is no regular file
  NotFileOrTerminal,   // the output is neither a regular file nor a terminal
  NotFileOrConsole,    // the output is neither a file on a disk nor a console
  OutputIsInput,       // the output is the file being sent
};

// What a refused path is.
enum class FileType { NotAFile, Pipe, Folder, Device, DiskDevice, Socket, MadeUpFile, DeviceOrPipe };

class IoError : public std::exception {
 public:
  // system_code: the operating system's error number (0 where there is none).
  IoError(FileErrorKind kind, int system_code) : kind_(kind), system_code_(system_code) {}
  // A refusal of path (none: standard output) that is type.
  IoError(FileErrorKind kind, FileRefusal refusal, std::optional<std::filesystem::path> path, FileType type)
      : kind_(kind), system_code_(0), refusal_(refusal), path_(std::move(path)), type_(type) {}
  FileErrorKind kind() const { return kind_; }
  int system_code() const { return system_code_; }
  FileRefusal refusal() const { return refusal_; }
  // The refused path; none for standard output.
  const std::optional<std::filesystem::path>& path() const { return path_; }
  FileType type() const { return type_; }
  // The user's text names the file it is about (every refusal does).
  bool names_file() const { return refusal_ != FileRefusal::None; }
  // The type's name; the user's text comes from src/text.
  const char* what() const noexcept override { return "IoError"; }

 private:
  FileErrorKind kind_;
  int system_code_;
  FileRefusal refusal_ = FileRefusal::None;
  std::optional<std::filesystem::path> path_;
  FileType type_ = FileType::NotAFile;
};

// The error of a kind for a system error number.
IoError FileError(FileErrorKind kind, int system_code);
// The error for a system error number met on an open file: the kind the number names.
IoError SystemIoError(int system_code);
// The system's own text for an error number, without a final full stop.
std::string SystemErrorText(int system_code);
// The refusal of an input path that is no regular file.
IoError NotRegularFileError(const std::filesystem::path& path, FileType type);
// The refusal of an output (none: standard output) that is the file being sent.
IoError OutputIsInputError(const std::optional<std::filesystem::path>& output);
// A path as UTF-8, for the user's texts.
std::string PathText(const std::filesystem::path& path);
// The path that PathText wrote.
std::filesystem::path PathFromUtf8(const std::string& text);
// A path as UTF-16, for the name field and titles: where names are bytes, one that is not
// UTF-8 becomes U+FFFD (path::u16string() would throw).
std::u16string PathUtf16Text(const std::filesystem::path& path);
