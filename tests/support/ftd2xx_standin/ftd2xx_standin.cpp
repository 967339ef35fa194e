// A stand-in ftd2xx.dll for the tests of the Windows programs: the six calls and the listing
// calls, told through environment variables how to answer.
//
//   ZAGRUZCHIK_STANDIN_DEVICES      the converters attached, in the driver's list's order, as
//                                   SERIAL or SERIAL=DESCRIPTION apart by commas (default:
//                                   one, as the next two say)
//   ZAGRUZCHIK_STANDIN_DESCRIPTION  the one converter's USB description (default "USB <-> Serial");
//                                   opening by any other description finds no device
//   ZAGRUZCHIK_STANDIN_SERIAL       the one converter's USB serial number (default "STANDIN1")
//   ZAGRUZCHIK_STANDIN_HELD         SERIAL,...: converters that another program holds: listed
//                                   with the "opened" flag alone, opening them answers 3
//   ZAGRUZCHIK_STANDIN_OUTPUT       file to which every byte written is appended; %s in it
//                                   stands for the serial number of the converter opened
//   ZAGRUZCHIK_STANDIN_LOG          file to which one line per call is appended (%s as above;
//                                   the listing calls are logged only without it)
//   ZAGRUZCHIK_STANDIN_FAIL         NAME=STATUS[,...]: that call answers STATUS; FT_Write#I=STATUS
//                                   fails only the write with index I (from 0)
//   ZAGRUZCHIK_STANDIN_SHORT        I=COUNT: the write with index I takes only COUNT bytes
//   ZAGRUZCHIK_STANDIN_VANISH_AFTER N: the device is gone after N bytes; later calls answer 4
//   ZAGRUZCHIK_STANDIN_DELAY_MS     each write takes this long
//   ZAGRUZCHIK_STANDIN_STALL_AFTER  N: after N bytes the device takes nothing more; a write
//                                   waits for the write time-out of FT_SetTimeouts (0: for
//                                   ever) and answers 0 with what it took
//   ZAGRUZCHIK_STANDIN_FAULT_SERIAL the last five apply to the converter with this serial
//                                   number only (default: to every one)
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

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

std::vector<std::string> EnvList(const char* name) {
  std::vector<std::string> items;
  const std::string text = Env(name);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// "A=1,B#2=3" -> {"A": 1, "B#2": 3}
std::map<std::string, int64_t> EnvTable(const char* name) {
  std::map<std::string, int64_t> table;
  for (const std::string& item : EnvList(name)) {
    const size_t equals = item.find('=');
    if (equals != std::string::npos) table[item.substr(0, equals)] = std::strtoll(item.c_str() + equals + 1, nullptr, 10);
  }
  return table;
}

// A path with %s as the serial number.
std::string PathFor(const char* name, const std::string& serial) {
  std::string path = Env(name);
  if (const size_t at = path.find("%s"); at != std::string::npos) path.replace(at, 2, serial);
  return path;
}

FILE* OpenFor(const char* name, const std::string& serial) {
  const std::string path = PathFor(name, serial);
  return path.empty() ? nullptr : std::fopen(path.c_str(), "ab");
}

struct Converter {
  std::string serial;
  std::string description;
  bool held = false;
};

// What one converter of this process has had: its files, and the bytes and writes so far.
struct Opened {
  FILE* output = nullptr;
  FILE* log = nullptr;
  int64_t bytes_written = 0;
  size_t writes = 0;
  DWORD write_timeout_ms = 0;
};

// What the attached converters are, and what each one opened has had. A program may drive
// several at once on threads of their own: each call holds the lock but while it waits.
struct Standin {
  std::vector<Converter> converters = Attached();
  std::string fault_serial = Env("ZAGRUZCHIK_STANDIN_FAULT_SERIAL");
  std::map<std::string, int64_t> fail = EnvTable("ZAGRUZCHIK_STANDIN_FAIL");
  std::map<std::string, int64_t> short_writes = EnvTable("ZAGRUZCHIK_STANDIN_SHORT");
  int64_t vanish_after = EnvNumber("ZAGRUZCHIK_STANDIN_VANISH_AFTER", -1);
  DWORD delay_ms = static_cast<DWORD>(EnvNumber("ZAGRUZCHIK_STANDIN_DELAY_MS", 0));
  int64_t stall_after = EnvNumber("ZAGRUZCHIK_STANDIN_STALL_AFTER", -1);
  std::map<const Converter*, Opened> opened;
  // The log of calls without a converter, and of every call when its name has no %s.
  FILE* log = Env("ZAGRUZCHIK_STANDIN_LOG").find("%s") == std::string::npos ? OpenFor("ZAGRUZCHIK_STANDIN_LOG", "")
                                                                             : nullptr;
  std::mutex mutex;

  static std::vector<Converter> Attached() {
    const std::vector<std::string> items = EnvList("ZAGRUZCHIK_STANDIN_DEVICES");
    const std::vector<std::string> held_list = EnvList("ZAGRUZCHIK_STANDIN_HELD");
    const std::set<std::string> held(held_list.begin(), held_list.end());
    const std::string description = Env("ZAGRUZCHIK_STANDIN_DESCRIPTION");
    std::vector<Converter> converters;
    if (items.empty()) {
      const std::string serial = Env("ZAGRUZCHIK_STANDIN_SERIAL");
      converters.push_back({serial.empty() ? "STANDIN1" : serial, description.empty() ? "USB <-> Serial" : description});
    }
    for (const std::string& item : items) {
      const size_t equals = item.find('=');
      converters.push_back({item.substr(0, equals),
                            equals == std::string::npos ? "USB <-> Serial" : item.substr(equals + 1)});
    }
    for (Converter& converter : converters) converter.held = held.count(converter.serial) > 0;
    return converters;
  }

  // The converter of a handle, or nullptr.
  const Converter* Of(FT_HANDLE handle) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(handle);
    return at >= 0x5A && at < 0x5A + converters.size() ? &converters[at - 0x5A] : nullptr;
  }

  // The faults are the fault serial's converter's.
  bool Faulty(const Converter* converter) const {
    return fault_serial.empty() || (converter != nullptr && converter->serial == fault_serial);
  }

  bool Gone(const Converter* converter) {
    return Faulty(converter) && vanish_after >= 0 && converter != nullptr &&
           opened[converter].bytes_written >= vanish_after;
  }

  FT_STATUS Status(const std::string& call, const Converter* converter) {
    if (Gone(converter)) return FT_IO_ERROR;
    const auto it = fail.find(call);
    return it == fail.end() || !Faulty(converter) ? FT_OK : static_cast<FT_STATUS>(it->second);
  }

  FT_STATUS Log(const Converter* converter, const std::string& line, FT_STATUS status) {
    FILE* file = converter != nullptr && opened[converter].log != nullptr ? opened[converter].log : log;
    if (file) {
      std::fprintf(file, "%s -> %u\n", line.c_str(), static_cast<unsigned>(status));
      std::fflush(file);
    }
    return status;
  }

  FT_HANDLE HandleOf(const Converter& converter) const {
    return reinterpret_cast<FT_HANDLE>(0x5A + (&converter - converters.data()));
  }

  void Open(const Converter& converter) {
    Opened& line = opened[&converter];
    if (!line.output) line.output = OpenFor("ZAGRUZCHIK_STANDIN_OUTPUT", converter.serial);
    if (!line.log && !log) line.log = OpenFor("ZAGRUZCHIK_STANDIN_LOG", converter.serial);
  }

  static std::string Handle(FT_HANDLE handle) {
    char text[32];
    std::snprintf(text, sizeof text, "%#llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
    return text;
  }
};

Standin& TheStandin() {
  static Standin standin;
  return standin;
}

FT_STATUS Simple(const char* name, FT_HANDLE handle, const std::string& args = "") {
  Standin& standin = TheStandin();
  const std::lock_guard lock(standin.mutex);
  const Converter* converter = standin.Of(handle);
  return standin.Log(converter, std::string(name) + " " + Standin::Handle(handle) + args,
                     standin.Status(name, converter));
}

void Copy(void* buffer, size_t size, const std::string& text) {
  char* out = static_cast<char*>(buffer);
  const size_t length = std::min(size - 1, text.size());
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace

STANDIN_EXPORT FT_STATUS FT_API FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
  Standin& standin = TheStandin();
  const std::lock_guard lock(standin.mutex);
  const std::string text = static_cast<const char*>(arg);
  const Converter* found = nullptr;
  for (const Converter& converter : standin.converters) {
    if ((flags == FT_OPEN_BY_DESCRIPTION && text == converter.description) ||
        (flags == FT_OPEN_BY_SERIAL_NUMBER && text == converter.serial)) {
      found = &converter;
      break;
    }
  }
  FT_STATUS status = FT_DEVICE_NOT_FOUND;
  if (found != nullptr) {
    standin.Open(*found);
    status = found->held ? FT_DEVICE_NOT_OPENED : standin.Status("FT_OpenEx", found);
  }
  if (status == FT_OK) *handle = standin.HandleOf(*found);
  return standin.Log(found, "FT_OpenEx \"" + text + "\" " + std::to_string(flags), status);
}

STANDIN_EXPORT FT_STATUS FT_API FT_Close(FT_HANDLE handle) { return Simple("FT_Close", handle); }

STANDIN_EXPORT FT_STATUS FT_API FT_ResetDevice(FT_HANDLE handle) { return Simple("FT_ResetDevice", handle); }

STANDIN_EXPORT FT_STATUS FT_API FT_SetBaudRate(FT_HANDLE handle, uint32_t baud_rate) {
  return Simple("FT_SetBaudRate", handle, " " + std::to_string(baud_rate));
}

STANDIN_EXPORT FT_STATUS FT_API FT_SetTimeouts(FT_HANDLE handle, uint32_t read_timeout_ms, uint32_t write_timeout_ms) {
  {
    Standin& standin = TheStandin();
    const std::lock_guard lock(standin.mutex);
    if (const Converter* converter = standin.Of(handle)) standin.opened[converter].write_timeout_ms = write_timeout_ms;
  }
  return Simple("FT_SetTimeouts", handle, " " + std::to_string(read_timeout_ms) + " " + std::to_string(write_timeout_ms));
}

STANDIN_EXPORT FT_STATUS FT_API FT_Write(FT_HANDLE handle, void* buffer, uint32_t bytes_to_write,
                                         uint32_t* bytes_written) {
  Standin& standin = TheStandin();
  std::unique_lock lock(standin.mutex);
  const Converter* converter = standin.Of(handle);
  Opened none;
  Opened& line = converter != nullptr ? standin.opened[converter] : none;
  const bool faulty = standin.Faulty(converter);
  const size_t index = line.writes++;
  if (faulty && standin.delay_ms > 0) {
    lock.unlock();
    Sleep(standin.delay_ms);
    lock.lock();
  }
  FT_STATUS status = standin.Status("FT_Write", converter);
  if (const auto it = standin.fail.find("FT_Write#" + std::to_string(index));
      faulty && status == FT_OK && it != standin.fail.end())
    status = static_cast<FT_STATUS>(it->second);
  int64_t count = status == FT_OK ? bytes_to_write : 0;
  if (const auto it = standin.short_writes.find(std::to_string(index)); faulty && it != standin.short_writes.end())
    count = std::min<int64_t>(count, it->second);
  if (faulty && standin.vanish_after >= 0 && line.bytes_written + count > standin.vanish_after) {
    count = standin.vanish_after - line.bytes_written;
    status = FT_IO_ERROR;
  }
  const bool stalled = faulty && standin.stall_after >= 0 && line.bytes_written + count > standin.stall_after;
  if (stalled) count = std::max<int64_t>(0, standin.stall_after - line.bytes_written);
  if (line.output && count > 0) {
    std::fwrite(buffer, 1, static_cast<size_t>(count), line.output);
    std::fflush(line.output);
  }
  line.bytes_written += count;
  if (stalled) {
    const DWORD timeout = line.write_timeout_ms;
    lock.unlock();
    Sleep(timeout == 0 ? INFINITE : timeout);
    lock.lock();
  }
  *bytes_written = static_cast<uint32_t>(count);
  return standin.Log(converter,
                     "FT_Write " + Standin::Handle(handle) + " " + std::to_string(bytes_to_write) + " wrote " +
                         std::to_string(count),
                     status);
}

STANDIN_EXPORT FT_STATUS FT_API FT_CreateDeviceInfoList(uint32_t* count) {
  Standin& standin = TheStandin();
  const std::lock_guard lock(standin.mutex);
  const FT_STATUS status = standin.Status("FT_CreateDeviceInfoList", nullptr);
  *count = status == FT_OK ? static_cast<uint32_t>(standin.converters.size()) : 0;
  return standin.Log(nullptr, "FT_CreateDeviceInfoList " + std::to_string(*count), status);
}

// A converter another program holds gives its "opened" flag alone, as the vendor's driver
// does; the others their FT232R's type (5), IDs and a location ID of their own.
STANDIN_EXPORT FT_STATUS FT_API FT_GetDeviceInfoDetail(uint32_t index, uint32_t* flags, uint32_t* type, uint32_t* id,
                                                       uint32_t* location, void* serial, void* description,
                                                       FT_HANDLE* handle) {
  Standin& standin = TheStandin();
  const std::lock_guard lock(standin.mutex);
  if (index >= standin.converters.size()) {
    return standin.Log(nullptr, "FT_GetDeviceInfoDetail " + std::to_string(index), FT_DEVICE_NOT_FOUND);
  }
  const Converter& converter = standin.converters[index];
  *flags = converter.held ? 1 : 0;
  *type = converter.held ? 3 : 5;
  *id = converter.held ? 0 : 0x04036001;
  *location = converter.held ? 0 : 0x1011 + 0x100 * index;
  Copy(serial, 16, converter.held ? "" : converter.serial);
  Copy(description, 64, converter.held ? "" : converter.description);
  *handle = nullptr;
  return standin.Log(nullptr, "FT_GetDeviceInfoDetail " + std::to_string(index), FT_OK);
}
