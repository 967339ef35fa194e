// A stand-in ftd2xx.dll for the tests of the Windows program: the six calls, told through
// environment variables how to answer.
//
//   ZAGRUZCHIK_STANDIN_OUTPUT       file to which every byte written is appended
//   ZAGRUZCHIK_STANDIN_LOG          file to which one line per call is appended
//   ZAGRUZCHIK_STANDIN_DESCRIPTION  the device's USB description (default "USB <-> Serial");
//                                   opening by any other description finds no device
//   ZAGRUZCHIK_STANDIN_SERIAL       the device's USB serial number (default "STANDIN1"); the
//                                   same for opening by serial number
//   ZAGRUZCHIK_STANDIN_FAIL         NAME=STATUS[,...]: that call answers STATUS; FT_Write#I=STATUS
//                                   fails only the write with index I (from 0)
//   ZAGRUZCHIK_STANDIN_SHORT        I=COUNT: the write with index I takes only COUNT bytes
//   ZAGRUZCHIK_STANDIN_VANISH_AFTER N: the device is gone after N bytes; later calls answer 4
//   ZAGRUZCHIK_STANDIN_DELAY_MS     each write takes this long
//   ZAGRUZCHIK_STANDIN_STALL_AFTER  N: after N bytes the device takes nothing more; a write
//                                   waits for the write time-out of FT_SetTimeouts (0: for
//                                   ever) and answers 0 with what it took
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "ftd2xx_calls.h"

#define STANDIN_EXPORT extern "C" __declspec(dllexport)

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

int64_t EnvNumber(const char* name, int64_t fallback) {
  const std::string value = Env(name);
  return value.empty() ? fallback : std::strtoll(value.c_str(), nullptr, 10);
}

// "A=1,B#2=3" -> {"A": 1, "B#2": 3}
std::map<std::string, int64_t> EnvTable(const char* name) {
  std::map<std::string, int64_t> table;
  const std::string text = Env(name);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    const size_t equals = item.find('=');
    if (equals != std::string::npos) table[item.substr(0, equals)] = std::strtoll(item.c_str() + equals + 1, nullptr, 10);
    start = end + 1;
  }
  return table;
}

struct Device {
  FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(0x5A);
  std::string description = Env("ZAGRUZCHIK_STANDIN_DESCRIPTION").empty() ? kDefaultDescription()
                                                                          : Env("ZAGRUZCHIK_STANDIN_DESCRIPTION");
  std::string serial = Env("ZAGRUZCHIK_STANDIN_SERIAL").empty() ? "STANDIN1" : Env("ZAGRUZCHIK_STANDIN_SERIAL");
  std::map<std::string, int64_t> fail = EnvTable("ZAGRUZCHIK_STANDIN_FAIL");
  std::map<std::string, int64_t> short_writes = EnvTable("ZAGRUZCHIK_STANDIN_SHORT");
  int64_t vanish_after = EnvNumber("ZAGRUZCHIK_STANDIN_VANISH_AFTER", -1);
  DWORD delay_ms = static_cast<DWORD>(EnvNumber("ZAGRUZCHIK_STANDIN_DELAY_MS", 0));
  int64_t stall_after = EnvNumber("ZAGRUZCHIK_STANDIN_STALL_AFTER", -1);
  DWORD write_timeout_ms = 0;
  FILE* output = Open("ZAGRUZCHIK_STANDIN_OUTPUT");
  FILE* log = Open("ZAGRUZCHIK_STANDIN_LOG");
  int64_t bytes_written = 0;
  size_t writes = 0;

  static const char* kDefaultDescription() { return "USB <-> Serial"; }
  static FILE* Open(const char* name) {
    const std::string path = Env(name);
    return path.empty() ? nullptr : std::fopen(path.c_str(), "ab");
  }

  bool Gone() const { return vanish_after >= 0 && bytes_written >= vanish_after; }

  FT_STATUS Status(const std::string& call) const {
    if (Gone()) return FT_IO_ERROR;
    const auto it = fail.find(call);
    return it == fail.end() ? FT_OK : static_cast<FT_STATUS>(it->second);
  }

  FT_STATUS Log(const std::string& line, FT_STATUS status) {
    if (log) {
      std::fprintf(log, "%s -> %u\n", line.c_str(), static_cast<unsigned>(status));
      std::fflush(log);
    }
    return status;
  }

  static std::string Handle(FT_HANDLE handle) {
    char text[32];
    std::snprintf(text, sizeof text, "%#llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
    return text;
  }
};

Device& TheDevice() {
  static Device device;
  return device;
}

FT_STATUS Simple(const char* name, FT_HANDLE handle, const std::string& args = "") {
  Device& device = TheDevice();
  return device.Log(std::string(name) + " " + Device::Handle(handle) + args, device.Status(name));
}

}  // namespace

STANDIN_EXPORT FT_STATUS FT_API FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
  Device& device = TheDevice();
  const std::string text = static_cast<const char*>(arg);
  FT_STATUS status = device.Status("FT_OpenEx");
  const bool found = (flags == FT_OPEN_BY_DESCRIPTION && text == device.description) ||
                     (flags == FT_OPEN_BY_SERIAL_NUMBER && text == device.serial);
  if (status == FT_OK && !found) status = FT_DEVICE_NOT_FOUND;
  if (status == FT_OK) *handle = device.handle;
  return device.Log("FT_OpenEx \"" + text + "\" " + std::to_string(flags), status);
}

STANDIN_EXPORT FT_STATUS FT_API FT_Close(FT_HANDLE handle) { return Simple("FT_Close", handle); }

STANDIN_EXPORT FT_STATUS FT_API FT_ResetDevice(FT_HANDLE handle) { return Simple("FT_ResetDevice", handle); }

STANDIN_EXPORT FT_STATUS FT_API FT_SetBaudRate(FT_HANDLE handle, uint32_t baud_rate) {
  return Simple("FT_SetBaudRate", handle, " " + std::to_string(baud_rate));
}

STANDIN_EXPORT FT_STATUS FT_API FT_SetTimeouts(FT_HANDLE handle, uint32_t read_timeout_ms, uint32_t write_timeout_ms) {
  TheDevice().write_timeout_ms = write_timeout_ms;
  return Simple("FT_SetTimeouts", handle, " " + std::to_string(read_timeout_ms) + " " + std::to_string(write_timeout_ms));
}

STANDIN_EXPORT FT_STATUS FT_API FT_Write(FT_HANDLE handle, void* buffer, uint32_t bytes_to_write,
                                         uint32_t* bytes_written) {
  Device& device = TheDevice();
  const size_t index = device.writes++;
  if (device.delay_ms > 0) Sleep(device.delay_ms);
  FT_STATUS status = device.Status("FT_Write");
  if (const auto it = device.fail.find("FT_Write#" + std::to_string(index)); status == FT_OK && it != device.fail.end())
    status = static_cast<FT_STATUS>(it->second);
  int64_t count = status == FT_OK ? bytes_to_write : 0;
  if (const auto it = device.short_writes.find(std::to_string(index)); it != device.short_writes.end())
    count = std::min<int64_t>(count, it->second);
  if (device.vanish_after >= 0 && device.bytes_written + count > device.vanish_after) {
    count = device.vanish_after - device.bytes_written;
    status = FT_IO_ERROR;
  }
  const bool stalled = device.stall_after >= 0 && device.bytes_written + count > device.stall_after;
  if (stalled) count = std::max<int64_t>(0, device.stall_after - device.bytes_written);
  if (device.output && count > 0) {
    std::fwrite(buffer, 1, static_cast<size_t>(count), device.output);
    std::fflush(device.output);
  }
  device.bytes_written += count;
  if (stalled) Sleep(device.write_timeout_ms == 0 ? INFINITE : device.write_timeout_ms);
  *bytes_written = static_cast<uint32_t>(count);
  return device.Log("FT_Write " + Device::Handle(handle) + " " + std::to_string(bytes_to_write) + " wrote " +
                        std::to_string(count),
                    status);
}
