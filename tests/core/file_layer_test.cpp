#include "file_layer.h"

#include <gtest/gtest.h>

#include "expected_stream.h"
#include "temp_dir.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace {

int OpenErrorCode(const std::filesystem::path& path) {
  try {
    InputFile file(path);
  } catch (const IoError& error) {
    return error.code();
  }
  return 0;
}

TEST(FileLayer, ErrorTexts) {
  const std::pair<int, const char*> table[] = {{2, "File not found"},      {3, "Invalid filename"},
                                               {4, "Too many open files"}, {5, "File access denied"},
                                               {32, "I/O error 32"},       {6, "I/O error 6"}};
  for (const auto& [code, text] : table) {
    EXPECT_EQ(IoErrorText(code), text);
    EXPECT_STREQ(IoError(code).what(), text);
    EXPECT_EQ(IoError(code).code(), code);
  }
}

TEST(FileLayer, ReadsAWholeFileInBlocks) {
  TempDir dir;
  const auto bytes = expected::Pattern(70000);
  InputFile file(dir.Write("Песня.mp3", bytes));
  EXPECT_EQ(file.Length(), 70000);
  std::vector<uint8_t> back;
  uint8_t block[32768];
  for (size_t n; (n = file.Read(block, sizeof block)) > 0;) back.insert(back.end(), block, block + n);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(file.Read(block, sizeof block), 0u);
  file.Close();
}

TEST(FileLayer, OpenFailures) {
  TempDir dir;
  EXPECT_EQ(OpenErrorCode(dir.path() / "missing.mp3"), 2);
  EXPECT_EQ(OpenErrorCode(dir.path() / "no such folder" / "track.mp3"), 3);
  EXPECT_EQ(OpenErrorCode(""), 2);  // no file chosen: never standard input
}

TEST(FileLayer, ReadOnlyFileIsRead) {
  TempDir dir;
  const auto file = dir.Write("ro.mp3", {1, 2, 3});
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  InputFile input(file);
  uint8_t block[8];
  EXPECT_EQ(input.Read(block, sizeof block), 3u);
}

#ifndef _WIN32
TEST(FileLayer, PosixErrorNumbers) {
  TempDir dir;
  EXPECT_EQ(OpenErrorCode(dir.path()), 21);  // a folder: EISDIR
  EXPECT_EQ(OpenErrorCode(dir.Write("file", {}) / "x"), 20);  // ENOTDIR
}

TEST(FileLayer, TooManyOpenFiles) {
  TempDir dir;
  const auto file = dir.Write("a.mp3", {1});
  OpenErrorCode(dir.path() / "missing");  // the sanitizers' first look at IoError needs a file of their own
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest_free = dup(0);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  const int code = OpenErrorCode(file);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(code, 4);
}

TEST(FileLayer, AccessDenied) {
  TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  const auto file = dir.Write("secret.mp3", {1});
  std::filesystem::permissions(file, std::filesystem::perms::none);
  // Root reads anything; the check runs as an unprivileged user in a child process, which
  // leaves with _exit: the leak checker cannot read /proc once the user has changed.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(100);
        _exit(OpenErrorCode(file));
      },
      ::testing::ExitedWithCode(5), "");
}
#endif

#ifdef _WIN32
TEST(FileLayer, WindowsNames) {
  TempDir dir;
  const std::filesystem::path folder = dir.path() / L"Музыка Ёё";
  std::filesystem::create_directories(folder);
  const auto file = dir.Write(std::filesystem::path(L"Музыка Ёё") / L"Песня №1 \u4E2D.mp3", {1, 2, 3});
  InputFile input(file);
  EXPECT_EQ(input.Length(), 3);
  input.Close();
  EXPECT_EQ(OpenErrorCode(folder / L"Нет.mp3"), 2);
  EXPECT_EQ(OpenErrorCode(dir.path() / L"Нет" / L"Песня.mp3"), 3);
  EXPECT_EQ(OpenErrorCode(folder), 5);  // a folder is no file
}

// Another program holding the file: only one that shares nothing keeps it from being read.
TEST(FileLayer, FileHeldByAnotherProgram) {
  TempDir dir;
  const auto file = dir.Write("held.mp3", {1, 2, 3});
  const struct {
    DWORD access, share;
    int code;
  } holders[] = {
      {GENERIC_READ, 0, 32},  // ERROR_SHARING_VIOLATION: "I/O error 32"
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, 0},
      {GENERIC_READ, FILE_SHARE_READ, 0},
  };
  for (const auto& h : holders) {
    SCOPED_TRACE(h.share);
    const HANDLE holder = CreateFileW(file.c_str(), h.access, h.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenErrorCode(file), h.code);
    CloseHandle(holder);
  }
}
#endif

}  // namespace
