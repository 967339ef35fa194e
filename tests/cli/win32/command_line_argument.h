// One argument on a command line for CreateProcessW, as the C runtime splits the line again:
// in double quotes (which also keeps it from the wildcard expansion), with its quotes and the
// backslashes before them escaped.
#pragma once

#include <string>

inline std::wstring CommandLineArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}
