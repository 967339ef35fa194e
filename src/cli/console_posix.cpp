/*
 * POSIX console functions: terminal checks by isatty, width by the TIOCGWINSZ ioctl on standard
 * error, and redraws by carriage return plus the erase-to-end-of-line escape, so previous widths
 * go unused.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "console.h"

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

int TerminalColumns() {
  winsize size = {};
  return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

void WriteStandardError(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::string RedrawLine(const std::string& line, size_t) { return "\r" + line + "\033[K"; }

std::string EraseLine(size_t) { return "\r\033[K"; }
