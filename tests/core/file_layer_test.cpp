#include "file_layer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "expected_stream.h"
#include "file_error_texts.h"
#include "temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>

#include "failing_calls.h"
#else
#include <windows.h>
#endif

namespace {

struct OpenOutcome {
  FileErrorKind kind;
  std::string text;
  int system_code;
};

// What opening path threw; kind Other with the text "opened" when it opened.
OpenOutcome OpenFailure(const std::filesystem::path& path) {
  try {
    InputFile file(path);
  } catch (const IoError& error) {
    return {error.kind(), FileErrorText(error), error.system_code()};
  }
  return {FileErrorKind::Other, "opened", 0};
}

FileErrorKind OpenErrorKind(const std::filesystem::path& path) { return OpenFailure(path).kind; }

TEST(FileLayer, KindTexts) {
  const std::pair<FileErrorKind, const char*> table[] = {
      {FileErrorKind::NotFound, "File not found"},
      {FileErrorKind::FolderNotFound, "Invalid filename"},
      {FileErrorKind::TooManyOpenFiles, "Too many open files"},
      {FileErrorKind::AccessDenied, "File access denied"},
  };
  for (const auto& [kind, text] : table) {
    EXPECT_EQ(FileErrorText(FileError(kind, 99)), text);
    EXPECT_EQ(FileError(kind, 99).kind(), kind);
    EXPECT_EQ(FileError(kind, 99).system_code(), 99);
  }
}

TEST(FileLayer, ReadsAWholeFileInBlocks) {
  TempDir dir;
  const auto bytes = expected::Pattern(70000);
  InputFile file(dir.Write("Песня.mp3", bytes));
  EXPECT_EQ(file.Stamp().size, 70000);
  std::vector<uint8_t> back;
  uint8_t block[32768];
  for (size_t n; (n = file.Read(block, sizeof block)) > 0;) back.insert(back.end(), block, block + n);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(file.Read(block, sizeof block), 0u);
  file.Close();
}

TEST(FileLayer, OpenFailures) {
  TempDir dir;
  EXPECT_EQ(OpenErrorKind(dir.path() / "missing.mp3"), FileErrorKind::NotFound);
  EXPECT_EQ(OpenErrorKind(dir.path() / "no such folder" / "track.mp3"), FileErrorKind::FolderNotFound);
  EXPECT_EQ(OpenErrorKind(""), FileErrorKind::NotFound);  // no file chosen: never standard input
  // A folder is refused by name, on every platform.
  EXPECT_EQ(OpenFailure(dir.path()).text, "\"" + PathText(dir.path()) + "\" is not a regular file (a folder)");
}

// The stamp tells a file that grew or was written over in place from one left alone.
TEST(FileLayer, StampChangesWithTheFile) {
  const struct {
    const char* what;
    std::vector<uint8_t> written;  // at the start of the file, over what is there; empty: nothing
    bool appended;
  } cases[] = {
      {"left alone", {}, false},
      {"grown", {7, 7}, true},
      {"written over in place", {9, 9, 9}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto path = dir.Write("t.mp3", {1, 2, 3});
    // An hour back: a write now gives another time whatever the clock's resolution.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    InputFile file(path);
    const FileStamp before = file.Stamp();
    if (!c.written.empty()) {
      std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
      if (c.appended) out.seekp(0, std::ios::end);
      out.write(reinterpret_cast<const char*>(c.written.data()), static_cast<std::streamsize>(c.written.size()));
    }
    const FileStamp after = file.Stamp();
    EXPECT_EQ(after == before, c.written.empty());
    EXPECT_EQ(after.size, c.appended ? 5 : 3);
  }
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
// Anything but a regular file is refused by name, and opening it never blocks.
TEST(FileLayer, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  const auto fifo = dir.path() / "p";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  ASSERT_EQ(write(pipe_ends[1], "data", 4), 4);
  const std::string fed_pipe = "/dev/fd/" + std::to_string(pipe_ends[0]);  // as /dev/stdin fed by a pipe
  const std::pair<std::string, std::string> table[] = {
      {fifo.string(), "a pipe"},
      {fed_pipe, "a pipe"},
      {"/dev/null", "a device"},
      {"/dev/zero", "a device"},
      {"/proc/self/status", "a file the system makes up as it is read"},
  };
  for (const auto& [path, what] : table) {
    SCOPED_TRACE(path);
    auto opening = std::async(std::launch::async, [path = path] { return OpenFailure(path); });
    if (opening.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "opening blocks";
      close(open(path.c_str(), O_WRONLY | O_NONBLOCK));  // a writer lets the reader's open return
    }
    const OpenOutcome outcome = opening.get();
    EXPECT_EQ(outcome.kind, FileErrorKind::NotRegularFile);
    EXPECT_EQ(outcome.text, "\"" + path + "\" is not a regular file (" + what + ")");
  }
  char left[8];
  EXPECT_EQ(read(pipe_ends[0], left, sizeof left), 4);  // nothing was taken from the pipe
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

TEST(FileLayer, PosixErrorsByNumber) {
  TempDir dir;
  // ENOTDIR: no kind of its own, so the system's number and text.
  EXPECT_EQ(OpenFailure(dir.Write("file", {}) / "x").text, "I/O error 20 (Not a directory)");
  const std::pair<int, const char*> table[] = {
      {EIO, "I/O error 5 (Input/output error)"},  // not "File access denied": that is EACCES
      {EINTR, "I/O error 4 (Interrupted system call)"},
      {ENOSPC, "I/O error 28 (No space left on device)"},
      {EACCES, "File access denied"},
      {EMFILE, "Too many open files"},
  };
  for (const auto& [error, text] : table) {
    SCOPED_TRACE(error);
    EXPECT_EQ(FileErrorText(SystemIoError(error)), text);
    // The same through a read that fails.
    InputFile file(dir.Write("t.mp3", {1, 2, 3}));
    failing_calls::FailNextRead(error);
    uint8_t block[8];
    if (error == EINTR) {
      EXPECT_EQ(file.Read(block, sizeof block), 3u);  // interrupted: read again
      continue;
    }
    try {
      file.Read(block, sizeof block);
      ADD_FAILURE() << "no IoError";
    } catch (const IoError& e) {
      EXPECT_EQ(FileErrorText(e), text);
      EXPECT_EQ(e.system_code(), error);
    }
  }
}

TEST(FileLayer, TooManyOpenFiles) {
  TempDir dir;
  const auto file = dir.Write("a.mp3", {1});
  OpenErrorKind(dir.path() / "missing");  // the sanitizers' first look at IoError needs a file of their own
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest_free = dup(0);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  const FileErrorKind kind = OpenErrorKind(file);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(kind, FileErrorKind::TooManyOpenFiles);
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
        _exit(OpenErrorKind(file) == FileErrorKind::AccessDenied ? 5 : 1);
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
  EXPECT_EQ(input.Stamp().size, 3);
  input.Close();
  EXPECT_EQ(OpenErrorKind(folder / L"Нет.mp3"), FileErrorKind::NotFound);
  EXPECT_EQ(OpenErrorKind(dir.path() / L"Нет" / L"Песня.mp3"), FileErrorKind::FolderNotFound);
  EXPECT_EQ(OpenErrorKind(folder), FileErrorKind::NotRegularFile);
}

// Pipes and devices are refused without being opened: a pipe's server sees no client.
TEST(FileLayer, RefusesPipesAndDevices) {
  const wchar_t* pipe_name = L"\\\\.\\pipe\\zagruzchik-file-layer-test";
  const HANDLE server = CreateNamedPipeW(pipe_name, PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1,
                                         4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const std::pair<std::filesystem::path, const char*> table[] = {
      {pipe_name, "a pipe"},
      {L"NUL", "a device"},
      {L"\\\\.\\COM1", "a device"},
  };
  for (const auto& [path, what] : table) {
    SCOPED_TRACE(what);
    const OpenOutcome outcome = OpenFailure(path);
    EXPECT_EQ(outcome.kind, FileErrorKind::NotRegularFile);
    EXPECT_NE(outcome.text.find(std::string("is not a regular file (") + what + ")"), std::string::npos)
        << outcome.text;
  }
  OVERLAPPED overlapped = {};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const BOOL connected = ConnectNamedPipe(server, &overlapped);
  const DWORD error = GetLastError();
  EXPECT_FALSE(connected);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_IO_PENDING));  // no client came
  CancelIo(server);
  CloseHandle(overlapped.hEvent);
  CloseHandle(server);
}

// Another program holding the file: only one that shares nothing keeps it from being read.
TEST(FileLayer, FileHeldByAnotherProgram) {
  TempDir dir;
  const auto file = dir.Write("held.mp3", {1, 2, 3});
  const struct {
    DWORD access, share;
    int code;
  } holders[] = {
      {GENERIC_READ, 0, 32},  // ERROR_SHARING_VIOLATION: "I/O error 32 (The process cannot...)"
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, 0},
      {GENERIC_READ, FILE_SHARE_READ, 0},
  };
  for (const auto& h : holders) {
    SCOPED_TRACE(h.share);
    const HANDLE holder = CreateFileW(file.c_str(), h.access, h.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const OpenOutcome outcome = OpenFailure(file);
    EXPECT_EQ(outcome.system_code, h.code);
    if (h.code != 0) {
      EXPECT_EQ(outcome.text.rfind("I/O error 32 (", 0), 0u) << outcome.text;
    }
    CloseHandle(holder);
  }
}
#endif

}  // namespace
