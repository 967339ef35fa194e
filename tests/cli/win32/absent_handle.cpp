// Starts a program as a service or a detached process may be started: without one of its
// standard handles (0, 1, 2: NULL), or with a value for it that is no handle of the program's
// (3, 4, 5 for 0, 1, 2), the others inherited; returns its exit status.
//   absent_handle.exe 0|1|2|3|4|5 PROGRAM [ARGS...]
#include <windows.h>

#include <cwchar>
#include <string>

#include "command_line_argument.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 125;
  const int which = std::wcstol(argv[1], nullptr, 10);
  const int absent = which % 3;
  // Not passed on: in the program it is no handle, until something it opens gets the value.
  const HANDLE missing = which < 3 ? nullptr : reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7FFC));
  std::wstring command;
  for (int i = 2; i < argc; ++i) command += (i > 2 ? L" " : L"") + CommandLineArgument(argv[i]);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = absent == 0 ? missing : GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = absent == 1 ? missing : GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = absent == 2 ? missing : GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    return 126;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
