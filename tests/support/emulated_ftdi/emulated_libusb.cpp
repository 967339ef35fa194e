// A stand-in for libusb-1.0 that presents emulated FTDI FT232R chips: VID 0403, PID 6001,
// bcdDevice 0x0600, manufacturer "FTDI", product "USB <-> Serial", serial "EMU00001" unless
// told otherwise. Built as libusb-1.0.so.0 and found first through LD_LIBRARY_PATH, it sits
// under the unmodified libftdi1 and the program. It implements the libusb calls that
// libftdi1 1.5 and our programs import.
//
// Environment, read at every libusb_init:
//   EMULATED_FTDI_DEVICES  the chips on the bus, in order, as SERIAL or SERIAL=DESCRIPTION
//                          separated by commas (default "EMU00001"); all on bus 1, the
//                          first at address 2, the next at 3 and so on
//   EMULATED_FTDI_OUTPUT   file to which every byte a chip receives is appended; "%s" in it
//                          stands for the chip's serial number
//   EMULATED_FTDI_LOG      file to which one line per event is appended ("%s" as above):
//                            open, close, claim, release, detach kernel driver,
//                            attach kernel driver, vanished, and control requests as
//                            "reset value=0x0000 index=0x0000",
//                            "baudrate value=0x8003 index=0x0000" (as the chip saw them)
//   EMULATED_FTDI_PACED    1: bulk writes take as long as the bytes need on the line at the
//                          configured baud rate, 10 bits a byte
//   EMULATED_FTDI_UNPLUGGED  while the file it names exists ("%s" as above), the chip is off
//                          the bus (looked at on every call, so that a test can plug and
//                          unplug it)
//   EMULATED_FTDI_FAULT    absent    no such chip on the bus
//                          refuse    opening fails with LIBUSB_ERROR_ACCESS (no permission)
//                          busy      another program holds the interface: no kernel driver
//                                    is bound, and claiming fails with LIBUSB_ERROR_BUSY
//                          unclaimable  no kernel driver is bound, and claiming fails with
//                                    LIBUSB_ERROR_IO (the chip does not answer)
//                          vanish:N  the chip is unplugged once N bytes have arrived
//                          stall:N   after N bytes the chip takes nothing more; a write
//                                    waits for its time-out (0: for ever)
//   EMULATED_FTDI_FAULT_<SERIAL>  the same for one chip, in place of EMULATED_FTDI_FAULT
//   EMULATED_FTDI_USB_FAULT  init  libusb_init fails with LIBUSB_ERROR_OTHER (no USB to search)
//                          list  libusb_get_device_list fails with LIBUSB_ERROR_IO
// A chip's state (bytes received, vanished) lasts for the process and starts afresh when
// its fault setting or the list of chips changes.
#include <libusb.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

struct Chip;

struct libusb_context {
  int unused;
};
struct libusb_device {
  int refs;
  Chip* chip;
};
struct libusb_device_handle {
  bool auto_detach;
  Chip* chip;
};

namespace {

using Clock = std::chrono::steady_clock;

enum class Fault { None, Absent, Refuse, Busy, Unclaimable, Vanish, Stall };

struct Settings {
  std::string output;
  std::string log;
  std::string fault_text;
  std::string unplugged;
  bool paced = false;
  Fault fault = Fault::None;
  uint64_t fault_after = 0;
};

}  // namespace

struct Chip {
  std::string serial;
  std::string description;
  uint8_t address = 0;
  Settings settings;
  int output_fd = -1;
  int log_fd = -1;
  uint64_t received = 0;
  bool vanished = false;
  bool kernel_driver_attached = true;
  bool detached_by_claim = false;
  libusb_device_handle* claimed_by = nullptr;
  uint16_t divisor_value = 0x4138;  // 9600 baud, the chip's state after power-up
  uint16_t divisor_index = 0;
  Clock::time_point line_free;
};

namespace {

constexpr size_t kMostChips = 8;
std::array<Chip, kMostChips> chips;
// Held while the table of chips is read or changed: a program may drive several chips on
// threads of their own (recursive: the device list takes references).
std::recursive_mutex& TableMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
std::array<libusb_device, kMostChips> devices;
size_t chip_count = 0;
std::string chips_text;

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// path with "%s" replaced by the serial number.
std::string ForChip(std::string path, const std::string& serial) {
  const size_t at = path.find("%s");
  if (at != std::string::npos) path.replace(at, 2, serial);
  return path;
}

Settings ReadSettings(const std::string& serial) {
  Settings s;
  s.output = ForChip(Env("EMULATED_FTDI_OUTPUT"), serial);
  s.log = ForChip(Env("EMULATED_FTDI_LOG"), serial);
  s.paced = std::string(Env("EMULATED_FTDI_PACED")) == "1";
  s.unplugged = ForChip(Env("EMULATED_FTDI_UNPLUGGED"), serial);
  const char* own = std::getenv(("EMULATED_FTDI_FAULT_" + serial).c_str());
  s.fault_text = own != nullptr ? own : Env("EMULATED_FTDI_FAULT");
  const std::string& f = s.fault_text;
  const auto count = [&](size_t prefix) { return std::strtoull(f.c_str() + prefix, nullptr, 10); };
  if (f == "absent") {
    s.fault = Fault::Absent;
  } else if (f == "refuse") {
    s.fault = Fault::Refuse;
  } else if (f == "busy") {
    s.fault = Fault::Busy;
  } else if (f == "unclaimable") {
    s.fault = Fault::Unclaimable;
  } else if (f.rfind("vanish:", 0) == 0) {
    s.fault = Fault::Vanish;
    s.fault_after = count(7);
  } else if (f.rfind("stall:", 0) == 0) {
    s.fault = Fault::Stall;
    s.fault_after = count(6);
  } else if (!f.empty()) {
    std::fprintf(stderr, "emulated FTDI chip: unknown fault \"%s\" for %s, ignored\n", f.c_str(), serial.c_str());
  }
  return s;
}

int Reopen(int fd, const std::string& old_path, const std::string& path) {
  if (fd >= 0 && path == old_path) return fd;
  if (fd >= 0) close(fd);
  if (path.empty()) return -1;
  fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) std::fprintf(stderr, "emulated FTDI chip: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
  return fd;
}

void Apply(Chip& chip, const Settings& s, bool fresh) {
  chip.output_fd = Reopen(chip.output_fd, chip.settings.output, s.output);
  chip.log_fd = Reopen(chip.log_fd, chip.settings.log, s.log);
  if (fresh || s.fault_text != chip.settings.fault_text) {
    chip.received = 0;
    chip.vanished = false;
    chip.kernel_driver_attached = true;
  }
  chip.settings = s;
}

// The chips EMULATED_FTDI_DEVICES names, with their settings.
void ReadChips() {
  std::string text = Env("EMULATED_FTDI_DEVICES");
  if (text.empty()) text = "EMU00001";
  const bool fresh = text != chips_text;
  chips_text = text;
  size_t count = 0;
  size_t start = 0;
  while (start <= text.size() && count < kMostChips) {
    const size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    const size_t equals = item.find('=');
    Chip& chip = chips[count];
    chip.serial = item.substr(0, equals);
    chip.description = equals == std::string::npos ? "USB <-> Serial" : item.substr(equals + 1);
    chip.address = static_cast<uint8_t>(2 + count);
    Apply(chip, ReadSettings(chip.serial), fresh);
    devices[count].chip = &chip;
    ++count;
    start = end + 1;
  }
  chip_count = count;
}

void WriteAll(int fd, const unsigned char* data, size_t size) {
  while (fd >= 0 && size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void Log(const Chip& chip, const std::string& line) {
  const std::string text = line + "\n";
  WriteAll(chip.log_fd, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

bool Present(const Chip& chip) {
  const std::string& unplugged = chip.settings.unplugged;
  return chip.settings.fault != Fault::Absent && !chip.vanished &&
         (unplugged.empty() || access(unplugged.c_str(), F_OK) != 0);
}

void AttachKernelDriver(Chip& chip) {
  if (!chip.detached_by_claim) return;
  chip.detached_by_claim = false;
  chip.kernel_driver_attached = true;
  Log(chip, "attach kernel driver");
}

// The FT232R's baud rate from the divisor: 3 MHz over an integer plus eighths.
double BaudRate(const Chip& chip) {
  static const double kFraction[8] = {0, 0.5, 0.25, 0.125, 0.375, 0.625, 0.75, 0.875};
  const unsigned integer = chip.divisor_value & 0x3FFF;
  const unsigned code = (chip.divisor_value >> 14) | ((chip.divisor_index & 1u) << 2);
  if (integer == 0 && code == 0) return 3000000.0;
  if (integer == 1 && code == 0) return 2000000.0;
  return 3000000.0 / (integer + kFraction[code]);
}

// When a write's bytes will have left on the line, which holds the write back until then.
Clock::time_point Pace(Chip& chip, int bytes) {
  const auto now = Clock::now();
  if (!chip.settings.paced || bytes <= 0) return now;
  const auto start = std::max(now, chip.line_free);
  chip.line_free = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(bytes * 10.0 / BaudRate(chip)));
  return chip.line_free;
}

const char* RequestName(uint8_t request) {
  switch (request) {
    case 0: return "reset";
    case 1: return "modem_ctrl";
    case 2: return "flow_ctrl";
    case 3: return "baudrate";
    case 4: return "data";
    case 9: return "latency_timer";
    case 11: return "bitmode";
    default: return nullptr;
  }
}

libusb_endpoint_descriptor endpoints[2] = {
    {LIBUSB_DT_ENDPOINT_SIZE, LIBUSB_DT_ENDPOINT, 0x81, LIBUSB_TRANSFER_TYPE_BULK, 64, 0, 0, 0, nullptr, 0},
    {LIBUSB_DT_ENDPOINT_SIZE, LIBUSB_DT_ENDPOINT, 0x02, LIBUSB_TRANSFER_TYPE_BULK, 64, 0, 0, 0, nullptr, 0},
};
libusb_interface_descriptor interface_descriptor = {
    LIBUSB_DT_INTERFACE_SIZE, LIBUSB_DT_INTERFACE, 0, 0, 2, 0xFF, 0xFF, 0xFF, 2, endpoints, nullptr, 0};
libusb_interface interface_list = {&interface_descriptor, 1};
libusb_config_descriptor config_descriptor = {
    LIBUSB_DT_CONFIG_SIZE, LIBUSB_DT_CONFIG, 32, 1, 1, 0, 0xA0, 45, &interface_list, nullptr, 0};

}  // namespace

extern "C" {

int libusb_init(libusb_context** ctx) {
  const std::lock_guard lock(TableMutex());
  ReadChips();
  if (std::string(Env("EMULATED_FTDI_USB_FAULT")) == "init") return LIBUSB_ERROR_OTHER;
  if (ctx != nullptr) *ctx = new libusb_context{0};
  return LIBUSB_SUCCESS;
}

void libusb_exit(libusb_context* ctx) { delete ctx; }

ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list) {
  const std::lock_guard lock(TableMutex());
  if (std::string(Env("EMULATED_FTDI_USB_FAULT")) == "list") return LIBUSB_ERROR_IO;
  auto** found = static_cast<libusb_device**>(std::calloc(chip_count + 1, sizeof(libusb_device*)));
  if (found == nullptr) return LIBUSB_ERROR_NO_MEM;
  ssize_t count = 0;
  for (size_t i = 0; i < chip_count; ++i) {
    if (Present(chips[i])) found[count++] = libusb_ref_device(&devices[i]);
  }
  *list = found;
  return count;
}

void libusb_free_device_list(libusb_device** list, int unref_devices) {
  const std::lock_guard lock(TableMutex());
  if (list == nullptr) return;
  if (unref_devices != 0) {
    for (libusb_device** d = list; *d != nullptr; ++d) libusb_unref_device(*d);
  }
  std::free(list);
}

libusb_device* libusb_ref_device(libusb_device* dev) {
  const std::lock_guard lock(TableMutex());
  ++dev->refs;
  return dev;
}

void libusb_unref_device(libusb_device* dev) {
  const std::lock_guard lock(TableMutex());
  --dev->refs;
}

uint8_t libusb_get_bus_number(libusb_device*) { return 1; }
uint8_t libusb_get_device_address(libusb_device* dev) { return dev->chip->address; }

int libusb_get_device_descriptor(libusb_device*, libusb_device_descriptor* desc) {
  *desc = libusb_device_descriptor{LIBUSB_DT_DEVICE_SIZE, LIBUSB_DT_DEVICE, 0x0200, 0, 0, 0, 8,
                                   0x0403, 0x6001, 0x0600, 1, 2, 3, 1};
  return LIBUSB_SUCCESS;
}

int libusb_get_config_descriptor(libusb_device*, uint8_t config_index, libusb_config_descriptor** config) {
  if (config_index != 0) return LIBUSB_ERROR_NOT_FOUND;
  *config = &config_descriptor;
  return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(libusb_config_descriptor*) {}

int libusb_open(libusb_device* dev, libusb_device_handle** handle) {
  const std::lock_guard lock(TableMutex());
  Chip& chip = *dev->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  if (chip.settings.fault == Fault::Refuse) return LIBUSB_ERROR_ACCESS;
  *handle = new libusb_device_handle{false, &chip};
  Log(chip, "open");
  return LIBUSB_SUCCESS;
}

void libusb_close(libusb_device_handle* handle) {
  const std::lock_guard lock(TableMutex());
  if (handle == nullptr) return;
  Chip& chip = *handle->chip;
  if (chip.claimed_by == handle) {
    chip.claimed_by = nullptr;
    if (Present(chip)) AttachKernelDriver(chip);
  }
  Log(chip, "close");
  delete handle;
}

int libusb_get_configuration(libusb_device_handle* handle, int* config) {
  if (!Present(*handle->chip)) return LIBUSB_ERROR_NO_DEVICE;
  *config = 1;
  return LIBUSB_SUCCESS;
}

int libusb_set_configuration(libusb_device_handle* handle, int configuration) {
  const std::lock_guard lock(TableMutex());
  if (!Present(*handle->chip)) return LIBUSB_ERROR_NO_DEVICE;
  return configuration == 1 || configuration == -1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable) {
  handle->auto_detach = enable != 0;
  return LIBUSB_SUCCESS;
}

// Held by another program, the interface has no kernel driver: usbfs has it, which libusb
// does not count as one.
int libusb_kernel_driver_active(libusb_device_handle* handle, int interface_number) {
  const std::lock_guard lock(TableMutex());
  const Chip& chip = *handle->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  if (interface_number != 0) return LIBUSB_ERROR_NOT_FOUND;
  const bool unbound = chip.settings.fault == Fault::Busy || chip.settings.fault == Fault::Unclaimable;
  return chip.kernel_driver_attached && !unbound ? 1 : 0;
}

int libusb_detach_kernel_driver(libusb_device_handle* handle, int interface_number) {
  const std::lock_guard lock(TableMutex());
  Chip& chip = *handle->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  if (interface_number != 0) return LIBUSB_ERROR_NOT_FOUND;
  if (libusb_kernel_driver_active(handle, 0) != 1) return LIBUSB_ERROR_NOT_FOUND;
  chip.kernel_driver_attached = false;
  Log(chip, "detach kernel driver");
  return LIBUSB_SUCCESS;
}

int libusb_claim_interface(libusb_device_handle* handle, int interface_number) {
  const std::lock_guard lock(TableMutex());
  Chip& chip = *handle->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  if (interface_number != 0) return LIBUSB_ERROR_NOT_FOUND;
  if (chip.settings.fault == Fault::Busy || (chip.claimed_by != nullptr && chip.claimed_by != handle)) {
    return LIBUSB_ERROR_BUSY;
  }
  if (chip.settings.fault == Fault::Unclaimable) return LIBUSB_ERROR_IO;
  if (chip.kernel_driver_attached) {
    // Without auto-detach the kernel's driver keeps the interface.
    if (!handle->auto_detach) return LIBUSB_ERROR_BUSY;
    libusb_detach_kernel_driver(handle, 0);
    chip.detached_by_claim = true;
  }
  chip.claimed_by = handle;
  Log(chip, "claim");
  return LIBUSB_SUCCESS;
}

int libusb_release_interface(libusb_device_handle* handle, int interface_number) {
  const std::lock_guard lock(TableMutex());
  Chip& chip = *handle->chip;
  if (interface_number != 0 || chip.claimed_by != handle) return LIBUSB_ERROR_NOT_FOUND;
  chip.claimed_by = nullptr;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  Log(chip, "release");
  AttachKernelDriver(chip);
  return LIBUSB_SUCCESS;
}

int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index, unsigned char* data, int length) {
  const std::lock_guard lock(TableMutex());
  const Chip& chip = *handle->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  const char* const strings[] = {nullptr, "FTDI", chip.description.c_str(), chip.serial.c_str()};
  if (index < 1 || index > 3) return LIBUSB_ERROR_INVALID_PARAM;
  if (length <= 0) return LIBUSB_ERROR_INVALID_PARAM;
  const int n = std::min<int>(static_cast<int>(std::strlen(strings[index])), length - 1);
  std::memcpy(data, strings[index], static_cast<size_t>(n));
  data[n] = 0;
  return n;
}

int libusb_control_transfer(libusb_device_handle* handle, uint8_t request_type, uint8_t request, uint16_t value,
                            uint16_t index, unsigned char* data, uint16_t length, unsigned int) {
  const std::lock_guard lock(TableMutex());
  Chip& chip = *handle->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  char line[96];
  const char* name = RequestName(request);
  if (name != nullptr) {
    std::snprintf(line, sizeof line, "%s value=0x%04x index=0x%04x", name, value, index);
  } else {
    std::snprintf(line, sizeof line, "request_%u value=0x%04x index=0x%04x", request, value, index);
  }
  Log(chip, line);
  if (request == 3) {
    chip.divisor_value = value;
    chip.divisor_index = index;
  }
  // Device-to-host requests (modem status, latency timer) answer with zeros.
  if ((request_type & LIBUSB_ENDPOINT_IN) != 0) {
    if (data != nullptr) std::memset(data, 0, length);
    return length;
  }
  return 0;
}

int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                         int* transferred, unsigned int timeout) {
  Chip& chip = *handle->chip;
  if (transferred != nullptr) *transferred = 0;
  std::unique_lock lock(TableMutex());
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  if ((endpoint & LIBUSB_ENDPOINT_IN) != 0) {
    // Nothing arrives on the line: every read packet is the two modem status bytes.
    if (length < 2) return LIBUSB_ERROR_OVERFLOW;
    data[0] = 0x01;
    data[1] = 0x60;
    *transferred = 2;
    return LIBUSB_SUCCESS;
  }
  if (endpoint != 0x02) return LIBUSB_ERROR_PIPE;
  int taken = length;
  const bool limited = chip.settings.fault == Fault::Vanish || chip.settings.fault == Fault::Stall;
  if (limited) {
    const uint64_t room = chip.settings.fault_after > chip.received ? chip.settings.fault_after - chip.received : 0;
    taken = static_cast<int>(std::min<uint64_t>(room, static_cast<uint64_t>(length)));
  }
  WriteAll(chip.output_fd, data, static_cast<size_t>(taken));
  chip.received += static_cast<uint64_t>(taken);
  // The line's time is each chip's own: the others go on meanwhile.
  const Clock::time_point sent = Pace(chip, taken);
  lock.unlock();
  std::this_thread::sleep_until(sent);
  lock.lock();
  *transferred = taken;
  if (taken == length) return LIBUSB_SUCCESS;
  if (chip.settings.fault == Fault::Vanish) {
    chip.vanished = true;
    Log(chip, "vanished");
    return LIBUSB_ERROR_NO_DEVICE;
  }
  lock.unlock();
  if (timeout == 0) {
    for (;;) pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
  return LIBUSB_ERROR_TIMEOUT;
}

// No hotplug events: the window looks at the bus from time to time instead.
int libusb_has_capability(uint32_t) { return 0; }
int libusb_hotplug_register_callback(libusb_context*, int, int, int, int, int, libusb_hotplug_callback_fn, void*,
                                     libusb_hotplug_callback_handle*) {
  return LIBUSB_ERROR_NOT_SUPPORTED;
}
void libusb_hotplug_deregister_callback(libusb_context*, libusb_hotplug_callback_handle) {}

// libftdi1's asynchronous calls, which neither the program nor the tests use.
libusb_transfer* libusb_alloc_transfer(int) { return nullptr; }
void libusb_free_transfer(libusb_transfer*) {}
int libusb_submit_transfer(libusb_transfer*) { return LIBUSB_ERROR_NOT_SUPPORTED; }
int libusb_cancel_transfer(libusb_transfer*) { return LIBUSB_ERROR_NOT_FOUND; }
int libusb_handle_events_timeout(libusb_context*, timeval*) { return LIBUSB_ERROR_NOT_SUPPORTED; }
int libusb_handle_events_timeout_completed(libusb_context*, timeval*, int*) { return LIBUSB_ERROR_NOT_SUPPORTED; }

const char* libusb_error_name(int code) {
  switch (code) {
    case LIBUSB_SUCCESS: return "LIBUSB_SUCCESS";
    case LIBUSB_ERROR_IO: return "LIBUSB_ERROR_IO";
    case LIBUSB_ERROR_INVALID_PARAM: return "LIBUSB_ERROR_INVALID_PARAM";
    case LIBUSB_ERROR_ACCESS: return "LIBUSB_ERROR_ACCESS";
    case LIBUSB_ERROR_NO_DEVICE: return "LIBUSB_ERROR_NO_DEVICE";
    case LIBUSB_ERROR_NOT_FOUND: return "LIBUSB_ERROR_NOT_FOUND";
    case LIBUSB_ERROR_BUSY: return "LIBUSB_ERROR_BUSY";
    case LIBUSB_ERROR_TIMEOUT: return "LIBUSB_ERROR_TIMEOUT";
    case LIBUSB_ERROR_OVERFLOW: return "LIBUSB_ERROR_OVERFLOW";
    case LIBUSB_ERROR_PIPE: return "LIBUSB_ERROR_PIPE";
    case LIBUSB_ERROR_NO_MEM: return "LIBUSB_ERROR_NO_MEM";
    case LIBUSB_ERROR_NOT_SUPPORTED: return "LIBUSB_ERROR_NOT_SUPPORTED";
    default: return "LIBUSB_ERROR_OTHER";
  }
}

}  // extern "C"
