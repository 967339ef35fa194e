// The texts of the file layer's error records, in English and in Russian: its refusals are
// said in the user's language, its own texts stay English.
#include "file_error_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "in_russian.h"

namespace {

TEST(FileErrorTexts, EachRecordInEnglishAndRussian) {
  // The Cyrillic folder name comes out unchanged inside quotes in both languages.
  const std::filesystem::path album = PathFromUtf8("/music/Альбом");
  struct Case {
    IoError error;
    std::string english;
    std::string russian;
  };
  // The cases cover three refusals: not a regular file, not a regular file or a terminal, and not
  // a regular file or a console. They also cover the output-is-input refusal, a refusal with no
  // path (told as standard output), and the file layer's fixed texts, which read the same in
  // Russian.
  const Case cases[] = {
      {NotRegularFileError(album, FileType::Folder), "\"/music/Альбом\" is not a regular file (a folder)",
       "\"/music/Альбом\" — не обычный файл (папка)"},
      {NotRegularFileError("/tmp/fifo", FileType::Pipe), "\"/tmp/fifo\" is not a regular file (a pipe)",
       "\"/tmp/fifo\" — не обычный файл (канал)"},
      {NotRegularFileError("/proc/self/status", FileType::MadeUpFile),
       "\"/proc/self/status\" is not a regular file (a file the system makes up as it is read)",
       "\"/proc/self/status\" — не обычный файл (файл, который система создаёт при чтении)"},
      {IoError(FileErrorKind::NotRegularFile, FileRefusal::NotFileOrTerminal, "/dev/sda", FileType::DiskDevice),
       "\"/dev/sda\" is not a regular file or a terminal (a disk device)",
       "\"/dev/sda\" — не обычный файл и не терминал (дисковое устройство)"},
      {IoError(FileErrorKind::NotRegularFile, FileRefusal::NotFileOrConsole, "NUL", FileType::DeviceOrPipe),
       "\"NUL\" is not a regular file or a console (a device or a pipe)",
       "\"NUL\" — не обычный файл и не консоль (устройство или канал)"},
      {IoError(FileErrorKind::NotRegularFile, FileRefusal::NotFileOrTerminal, std::nullopt, FileType::Socket),
       "standard output is not a regular file or a terminal (a socket)",
       "стандартный вывод — не обычный файл и не терминал (сокет)"},
      {OutputIsInputError(album), "\"/music/Альбом\" is the file being sent; writing the stream there would destroy it",
       "\"/music/Альбом\" — отправляемый файл; запись потока туда уничтожила бы его"},
      // A name that is outside text is escaped.
      {NotRegularFileError("a\"b", FileType::NotAFile), "\"a\\\"b\" is not a regular file (not a file)",
       "\"a\\\"b\" — не обычный файл (не файл)"},
      // The file layer's own texts, in every language.
      {FileError(FileErrorKind::NotFound, 2), "File not found", "File not found"},
      {FileError(FileErrorKind::FolderNotFound, 3), "Invalid filename", "Invalid filename"},
      {FileError(FileErrorKind::TooManyOpenFiles, 24), "Too many open files", "Too many open files"},
      {FileError(FileErrorKind::AccessDenied, 13), "File access denied", "File access denied"},
  };
  // In English, FileErrorText and ErrorText give the same text for every record here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(FileErrorText(c.error), c.english);
    // ErrorText is only checked untranslated.
    EXPECT_EQ(ErrorText(c.error), c.english);
    const InRussian russian;
    EXPECT_EQ(FileErrorText(c.error), c.russian);
  }
  // An error number of no kind of its own: its number and the system's text, untranslated.
  const IoError other = FileError(FileErrorKind::Other, 5);
  // Only the start of the text is fixed, because the rest is the system's own text. So the Russian
  // result is compared with the English one instead of a literal.
  const std::string english = FileErrorText(other);
  EXPECT_EQ(english.rfind("I/O error 5", 0), 0u) << english;
  const InRussian russian;
  EXPECT_EQ(FileErrorText(other), english);
}

// The command line's report: the file it is about unless the text names it, the missing
// folder, what the device received.
TEST(FileErrorTexts, CommandLineReport) {
  // As the cases show, which is the file named in parentheses after the error, and writing picks
  // "reading" or "writing". name_it set to false leaves the file out. consequence is added as a
  // last sentence, as it was given.
  struct Case {
    IoError error;
    std::string consequence;
    std::string which;
    bool writing;
    bool name_it;
    std::string english;
    std::string russian;
  };
  // For FolderNotFound the report adds the folder part of the path: /music/Нет out of
  // /music/Нет/a.mp3. The consequence stays English under Russian because it is passed in
  // ready-made.
  const Case cases[] = {
      {FileError(FileErrorKind::NotFound, 2), "", "Песня.mp3", false, true, "File not found.\n(reading Песня.mp3)",
       "File not found.\n(чтение Песня.mp3)"},
      {FileError(FileErrorKind::NotFound, 2), "", "Песня.mp3", false, false, "File not found.", "File not found."},
      {FileError(FileErrorKind::FolderNotFound, 3), "", "/music/Нет/a.mp3", false, true,
       "Invalid filename.\n(reading /music/Нет/a.mp3)\nThe folder \"/music/Нет\" was not found.",
       "Invalid filename.\n(чтение /music/Нет/a.mp3)\nПапка \"/music/Нет\" не найдена."},
      {FileError(FileErrorKind::AccessDenied, 13), "The device received an incomplete file", "out.bin", true, true,
       "File access denied.\n(writing out.bin)\nThe device received an incomplete file.",
       "File access denied.\n(запись в out.bin)\nThe device received an incomplete file."},
      // A refusal names its file itself.
      {NotRegularFileError("/tmp/fifo", FileType::Pipe), "", "/tmp/fifo", false, true,
       "\"/tmp/fifo\" is not a regular file (a pipe).", "\"/tmp/fifo\" — не обычный файл (канал)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(FileErrorReportText(c.error, c.consequence, c.which, c.writing, c.name_it), c.english);
    const InRussian russian;
    EXPECT_EQ(FileErrorReportText(c.error, c.consequence, c.which, c.writing, c.name_it), c.russian);
  }
  // StandardOutputName follows the translation in force, unlike the file layer's texts.
  EXPECT_EQ(StandardOutputName(), "standard output");
  const InRussian russian;
  EXPECT_EQ(StandardOutputName(), "стандартный вывод");
}

}  // namespace
