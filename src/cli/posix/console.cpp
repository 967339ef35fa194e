/*
 * Terminal helpers for POSIX: whether standard error and standard output are terminals, the
 * terminal width, and writes that either finish or return errno. Lines are redrawn and erased with
 * ANSI escapes, so the width a caller passes is not needed here.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console.h"

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

int TerminalColumns() {
  winsize size = {};
  // Falls back to 80 columns when the width cannot be read or reads as zero, as when standard
  // error is not a terminal.
  return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

void WriteStandardError(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

int WriteStandardOutput(const std::string& text) {
  // Whatever the C library holds for standard output goes first.
  if (std::fflush(stdout) != 0) return errno;
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += static_cast<size_t>(n);
  }
  return 0;
}

std::string RedrawLine(const std::string& line, size_t) { return "\r" + line + "\033[K"; }

std::string EraseLine(size_t) { return "\r\033[K"; }

void EraseLinesAbove(int lines) { WriteStandardError("\r\033[" + std::to_string(lines) + "A\033[J"); }
