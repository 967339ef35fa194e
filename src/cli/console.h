// The terminal (on Windows the console) that standard error and standard output may be.
#pragma once

#include <cstddef>
#include <string>

bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();
// The width of standard error's terminal in columns; 80 when it cannot be told.
int TerminalColumns();
// Writes UTF-8 text to standard error as it is (escaping is the caller's) and flushes it.
void WriteStandardError(const std::string& text);
// Writes text to standard output, all of it; 0, or the system's error number (errno, or
// on Windows GetLastError) when that failed.
int WriteStandardOutput(const std::string& text);

// What draws line over the one drawn before it, previous_width columns wide, on the same
// terminal line; and what erases that one, leaving the cursor at the line's start.
std::string RedrawLine(const std::string& line, size_t previous_width);
std::string EraseLine(size_t previous_width);
// Erases the last lines written to standard error's terminal, whole lines each, and leaves
// the cursor where the first of them began.
void EraseLinesAbove(int lines);
