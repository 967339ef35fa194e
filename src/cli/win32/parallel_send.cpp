#include "parallel_send.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "command_line_argument.h"
#include "converter_board.h"
#include "exit_status.h"
#include "forwarded_stops.h"
#include "printable_text.h"
#include "run_records.h"
#include "stop_signals.h"
#include "unicode_text.h"
#include "wide_text.h"

namespace {

// The command line of the process that sends the run's files to one converter: this
// program with that converter's --serial, escaped as --serial takes it back (a serial number
// that is no UTF-8 has no other form on a command line). The names and files were checked
// here already.
std::wstring ChildCommandLine(const std::wstring& program, const RunPlan& plan, const std::string& serial) {
  std::vector<std::string> arguments = {"--serial=" + PrintableUsbString(serial), "--allow-same-name"};
  if (plan.keep_going) arguments.push_back("--keep-going");
  if (plan.files.size() == 1) arguments.push_back("--name=" + Utf16ToUtf8(plan.names[0]));
  arguments.push_back("--");
  arguments.insert(arguments.end(), plan.files.begin(), plan.files.end());
  std::wstring line = CommandLineArgument(program);
  for (const std::string& argument : arguments) line += L" " + CommandLineArgument(WideText(argument));
  return line;
}

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

std::string SystemText(DWORD error) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::wstring wide = text != nullptr ? text : L"";
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) wide.pop_back();
  return "error " + std::to_string(error) + (wide.empty() ? "" : ": " + Utf8Text(wide));
}

// A handle, closed when this goes.
struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  explicit Handle(HANDLE handle) : value(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~Handle() {
    if (value != nullptr) CloseHandle(value);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

SECURITY_ATTRIBUTES Inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

struct Child {
  PROCESS_INFORMATION process = {};
  std::string start_error;  // why it could not be started; empty when it was
  bool started = false;
  HANDLE output = nullptr;  // the pipe's end to read
  std::unique_ptr<RecordReader> reader;
  std::thread reading;
};

// Starts the process for one converter, its standard output the pipe, its standard input
// and error NUL; it shares this console, so that it hears the console's events too.
void Start(Child& child, const std::wstring& command_line, HANDLE nul) {
  SECURITY_ATTRIBUTES attributes = Inheritable();
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &attributes, 0)) {
    child.start_error = SystemText(GetLastError());
    return;
  }
  // Only its own end goes to the child; the next children are started after this one
  // closed it here, so that the pipe ends with this child.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = write_end;
  startup.hStdError = nul;
  std::wstring line = command_line;
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                      &child.process);
  const DWORD error = GetLastError();
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    child.start_error = SystemText(error);
    return;
  }
  CloseHandle(child.process.hThread);
  child.started = true;
  child.output = read_end;
}

// How a process ended that did not end with one of the program's statuses: an exception
// (0xC0000005) or another program's TerminateProcess.
std::string AbnormalEnd(DWORD code) {
  if (code <= 255) return "";
  char text[64];
  std::snprintf(text, sizeof text, "ended with the status 0x%08lX", static_cast<unsigned long>(code));
  return text;
}

// The variable through which a converter's process learns the showing process's stop events.
constexpr const wchar_t* kParentVariable = L"ZAGRUZCHIK_SEND_PARENT_STOPS";

}  // namespace

int SendInParallel(const ParallelRun& run, std::atomic<bool>&) {
  ConverterBoard board(run);
  std::mutex board_mutex;
  SECURITY_ATTRIBUTES attributes = Inheritable();
  const Handle interrupt(CreateEventW(&attributes, TRUE, FALSE, nullptr));
  const Handle hang_up(CreateEventW(&attributes, TRUE, FALSE, nullptr));
  const Handle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                               OPEN_EXISTING, 0, nullptr));
  ForwardStops(interrupt.value, hang_up.value);
  const std::wstring stops = std::to_wstring(reinterpret_cast<uintptr_t>(interrupt.value)) + L" " +
                             std::to_wstring(reinterpret_cast<uintptr_t>(hang_up.value));
  SetEnvironmentVariableW(kParentVariable, stops.c_str());
  const std::wstring program = ProgramPath();

  std::vector<Child> children(run.devices.size());
  for (size_t i = 0; i < children.size() && !StopSignals::Received(); ++i) {
    Start(children[i], ChildCommandLine(program, run.plan, run.devices[i].serial), nul.value);
  }
  SetEnvironmentVariableW(kParentVariable, nullptr);
  {
    const std::lock_guard<std::mutex> lock(board_mutex);
    board.Changed();
  }
  // One thread per converter reads what its process says and tells the board, one at a time.
  for (size_t i = 0; i < children.size(); ++i) {
    Child& child = children[i];
    if (!child.started) continue;
    child.reader = std::make_unique<RecordReader>(board.slot(i));
    child.reading = std::thread([&child, &board_mutex] {
      char chunk[4096];
      DWORD count = 0;
      while (ReadFile(child.output, chunk, sizeof chunk, &count, nullptr) && count > 0) {
        const std::lock_guard<std::mutex> lock(board_mutex);
        child.reader->Feed(chunk, count);
      }
    });
  }

  for (size_t i = 0; i < children.size(); ++i) {
    Child& child = children[i];
    ConverterSlot& slot = board.slot(i);
    if (!child.started) {
      const std::lock_guard<std::mutex> lock(board_mutex);
      slot.NotStarted(child.start_error);
      continue;
    }
    child.reading.join();
    CloseHandle(child.output);
    WaitForSingleObject(child.process.hProcess, INFINITE);
    DWORD code = kExitStreamCut;
    GetExitCodeProcess(child.process.hProcess, &code);
    CloseHandle(child.process.hProcess);
    const std::lock_guard<std::mutex> lock(board_mutex);
    const std::string abnormal = AbnormalEnd(code);
    slot.Ended(abnormal.empty() ? static_cast<int>(code) : kExitStreamCut, abnormal);
  }
  ForwardStops(nullptr, nullptr);
  return board.Finish();
}

bool StopsFromParent() {
  wchar_t value[64] = {};
  const DWORD length = GetEnvironmentVariableW(kParentVariable, value, 64);
  if (length == 0 || length >= 64) return false;
  SetEnvironmentVariableW(kParentVariable, nullptr);
  wchar_t* end = nullptr;
  const auto interrupt = static_cast<uintptr_t>(std::wcstoull(value, &end, 10));
  const auto hang_up = static_cast<uintptr_t>(std::wcstoull(end, nullptr, 10));
  StopWithParent(reinterpret_cast<HANDLE>(interrupt), reinterpret_cast<HANDLE>(hang_up));
  return true;
}
