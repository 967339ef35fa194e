// A stand-in for libusb-1.0 that presents emulated FTDI chips: VID 0403, PID 6001 (FT232R,
// bcdDevice 0x0600) unless told otherwise, manufacturer "FTDI", product "USB <-> Serial",
// serial "EMU00001". Built as libusb-1.0.so.0 and found first through LD_LIBRARY_PATH, it
// sits under the unmodified libftdi1 and the program. It implements the libusb calls that
// libftdi1 1.5 and our programs import, bulk writes both synchronous and asynchronous.
//
// The chip's transmit buffer: paced, bytes leave it at the line rate, and a bulk transfer
// completes once its last bytes fit in it (128 bytes on an FT232R, 512 on FT-X, 1 KiB on an
// FT232H, 4 KiB on an FT2232H/FT4232H channel). Completions are timed from timestamps, as
// a host controller's would be, so the machine's load cannot delay the emulated line. The
// modem status says whether the transmitter is empty (TEMT).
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
//                            "baudrate value=0x8003 index=0x0000" (as the chip saw them);
//                          paced, also "line dry 1.234 ms after N bytes" for each moment
//                          the buffer ran empty between the first byte after an open and
//                          the close, and "close with N bytes in the buffer" or "reset
//                          purged N bytes" for a close or reset that came before the
//                          buffer was empty
//   EMULATED_FTDI_QUEUE_LOG  file to which the chip's view of the host's queue is appended
//                          ("%s" as above): "submit N bytes, K in flight" for each
//                          asynchronous transfer (K counts it), "modem status: empty" or
//                          "modem status: N bytes in the buffer" for each poll, "reset",
//                          and "close" when the interface is given back
//   EMULATED_FTDI_PACED    1: the transmit buffer empties at the configured baud rate, 10
//                          bits a byte, and bulk writes wait for room in it; otherwise the
//                          line takes every byte at once
//   EMULATED_FTDI_PRODUCT  the chips' product ID in hex: 6001 (FT232R, the default), 6015
//                          (FT-X), 6014 (FT232H), 6010 (FT2232H), 6011 (FT4232H)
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
//                          held      the line is held (as by flow control): once bytes
//                                    have arrived, the transmitter never says empty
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
#include <list>
#include <mutex>
#include <string>
#include <thread>

struct Chip;

constexpr size_t kMostChips = 8;

struct libusb_device {
  int refs;
  Chip* chip;
  libusb_context* ctx;
};
// Each context lists devices of its own, so that a handle knows whose events complete
// its transfers.
struct libusb_context {
  std::array<libusb_device, kMostChips> devices;
};
struct libusb_device_handle {
  bool auto_detach;
  Chip* chip;
  libusb_context* ctx;
};

namespace {

using Clock = std::chrono::steady_clock;

enum class Fault { None, Absent, Refuse, Busy, Unclaimable, Vanish, Stall, Held };

struct Settings {
  std::string output;
  std::string log;
  std::string queue_log;
  std::string fault_text;
  std::string unplugged;
  bool paced = false;
  uint16_t product = 0x6001;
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
  int queue_log_fd = -1;
  uint64_t received = 0;
  bool vanished = false;
  bool kernel_driver_attached = true;
  bool detached_by_claim = false;
  libusb_device_handle* claimed_by = nullptr;
  uint16_t divisor_value = 0x4138;  // 9600 baud, the chip's state after power-up
  uint16_t divisor_index = 0;
  // Paced: when the transmit buffer will have sent its last byte, and whether a stream (the
  // bytes since an open) is on the line, whose dry moments count.
  Clock::time_point line_free;
  bool streaming = false;
};

namespace {

// One lock for the chips, their transfers and their logs: several converters may be
// driven from threads of their own. Held by every call, never while one waits.
std::recursive_mutex lock;
std::array<Chip, kMostChips> chips;
size_t chip_count = 0;
std::string chips_text;
libusb_context default_context;

// An asynchronous transfer on its way: it ends at done with status, actual_length already set.
struct Pending {
  libusb_transfer* transfer;
  libusb_context* ctx;
  Clock::time_point done;
  libusb_transfer_status status;
};
std::list<Pending> pending;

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
  s.queue_log = ForChip(Env("EMULATED_FTDI_QUEUE_LOG"), serial);
  s.paced = std::string(Env("EMULATED_FTDI_PACED")) == "1";
  const char* product = Env("EMULATED_FTDI_PRODUCT");
  if (*product != 0) s.product = static_cast<uint16_t>(std::strtoul(product, nullptr, 16));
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
  } else if (f == "held") {
    s.fault = Fault::Held;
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
  chip.queue_log_fd = Reopen(chip.queue_log_fd, chip.settings.queue_log, s.queue_log);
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

void QueueLog(const Chip& chip, const std::string& line) {
  const std::string text = line + "\n";
  WriteAll(chip.queue_log_fd, reinterpret_cast<const unsigned char*>(text.data()), text.size());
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

bool HighSpeed(const Chip& chip) {
  const uint16_t p = chip.settings.product;
  return p == 0x6010 || p == 0x6011 || p == 0x6014;
}

uint16_t DeviceRelease(const Chip& chip) {
  switch (chip.settings.product) {
    case 0x6010: return 0x0700;
    case 0x6011: return 0x0800;
    case 0x6014: return 0x0900;
    case 0x6015: return 0x1000;
    default: return 0x0600;
  }
}

// The bytes the chip holds on their way to the line.
double TransmitBuffer(const Chip& chip) {
  switch (chip.settings.product) {
    case 0x6010:
    case 0x6011: return 4096;
    case 0x6014: return 1024;
    case 0x6015: return 512;
    default: return 128;
  }
}

// The baud rate from the divisor: 3 MHz (an H chip's 12 MHz clock when asked) over an
// integer plus eighths. An H chip carries the divisor's upper bits in the index's high byte.
double BaudRate(const Chip& chip) {
  static const double kFraction[8] = {0, 0.5, 0.25, 0.125, 0.375, 0.625, 0.75, 0.875};
  const unsigned high = HighSpeed(chip) ? chip.divisor_index >> 8 : chip.divisor_index;
  const double clock = HighSpeed(chip) && (high & 2u) != 0 ? 12000000.0 : 3000000.0;
  const unsigned integer = chip.divisor_value & 0x3FFF;
  const unsigned code = (chip.divisor_value >> 14) | ((high & 1u) << 2);
  if (integer == 0 && code == 0) return clock;
  if (integer == 1 && code == 0) return clock * 2 / 3;
  return clock / (integer + kFraction[code]);
}

Clock::duration LineTime(const Chip& chip, double bytes) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bytes * 10.0 / BaudRate(chip)));
}

// The bytes still in the transmit buffer at now.
uint64_t Buffered(const Chip& chip, Clock::time_point now) {
  if (chip.settings.fault == Fault::Held && chip.streaming) return std::max<uint64_t>(1, chip.received);
  if (!chip.settings.paced || now >= chip.line_free) return 0;
  const double seconds = std::chrono::duration<double>(chip.line_free - now).count();
  return static_cast<uint64_t>(seconds * BaudRate(chip) / 10.0) + 1;
}

// Bytes that arrive at now go into the transmit buffer behind those already in it; returns
// when the last of them is in it (paced), logging a moment the line ran dry before them.
Clock::time_point Accept(Chip& chip, int bytes, Clock::time_point now) {
  if (!chip.settings.paced || bytes <= 0) return now;
  if (chip.streaming && now > chip.line_free) {
    char line[96];
    std::snprintf(line, sizeof line, "line dry %.3f ms after %llu bytes",
                  std::chrono::duration<double, std::milli>(now - chip.line_free).count(),
                  static_cast<unsigned long long>(chip.received));
    Log(chip, line);
  }
  chip.streaming = true;
  chip.line_free = std::max(now, chip.line_free) + LineTime(chip, bytes);
  return std::max(now, chip.line_free - LineTime(chip, TransmitBuffer(chip)));
}

// A close or reset that finds bytes still to be sent says so; a reset purges them.
void EndOfStream(Chip& chip, const char* what) {
  QueueLog(chip, what);
  const auto now = Clock::now();
  const uint64_t left = Buffered(chip, now);
  if (left > 0) {
    Log(chip, std::string(what) + (std::string(what) == "reset" ? " purged " + std::to_string(left) + " bytes"
                                                                : " with " + std::to_string(left) +
                                                                      " bytes in the buffer"));
  }
  chip.line_free = std::min(chip.line_free, now);
  chip.streaming = false;
}

// What a write of length bytes to the chip does: the bytes it takes (written to the
// output), when it completes, and how.
struct Outcome {
  int taken;
  Clock::time_point done;
  libusb_transfer_status status;
};

Outcome Take(Chip& chip, const unsigned char* data, int length, unsigned int timeout) {
  int taken = length;
  const bool limited = chip.settings.fault == Fault::Vanish || chip.settings.fault == Fault::Stall;
  if (limited) {
    const uint64_t room = chip.settings.fault_after > chip.received ? chip.settings.fault_after - chip.received : 0;
    taken = static_cast<int>(std::min<uint64_t>(room, static_cast<uint64_t>(length)));
  }
  WriteAll(chip.output_fd, data, static_cast<size_t>(taken));
  const auto now = Clock::now();
  const auto fitted = Accept(chip, taken, now);
  chip.received += static_cast<uint64_t>(taken);
  if (taken == length) return {taken, fitted, LIBUSB_TRANSFER_COMPLETED};
  if (chip.settings.fault == Fault::Vanish) {
    chip.vanished = true;
    Log(chip, "vanished");
    return {taken, fitted, LIBUSB_TRANSFER_NO_DEVICE};
  }
  if (timeout == 0) return {taken, Clock::time_point::max(), LIBUSB_TRANSFER_TIMED_OUT};
  return {taken, std::max(fitted, now + std::chrono::milliseconds(timeout)), LIBUSB_TRANSFER_TIMED_OUT};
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
  const std::lock_guard<std::recursive_mutex> hold(lock);
  ReadChips();
  if (std::string(Env("EMULATED_FTDI_USB_FAULT")) == "init") return LIBUSB_ERROR_OTHER;
  if (ctx != nullptr) *ctx = new libusb_context{};
  return LIBUSB_SUCCESS;
}

void libusb_exit(libusb_context* ctx) { delete ctx; }

ssize_t libusb_get_device_list(libusb_context* ctx, libusb_device*** list) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  if (ctx == nullptr) ctx = &default_context;
  if (std::string(Env("EMULATED_FTDI_USB_FAULT")) == "list") return LIBUSB_ERROR_IO;
  auto** found = static_cast<libusb_device**>(std::calloc(chip_count + 1, sizeof(libusb_device*)));
  if (found == nullptr) return LIBUSB_ERROR_NO_MEM;
  ssize_t count = 0;
  for (size_t i = 0; i < chip_count; ++i) {
    libusb_device& device = ctx->devices[i];
    device.chip = &chips[i];
    device.ctx = ctx;
    if (Present(chips[i])) found[count++] = libusb_ref_device(&device);
  }
  *list = found;
  return count;
}

void libusb_free_device_list(libusb_device** list, int unref_devices) {
  if (list == nullptr) return;
  if (unref_devices != 0) {
    for (libusb_device** d = list; *d != nullptr; ++d) libusb_unref_device(*d);
  }
  std::free(list);
}

libusb_device* libusb_ref_device(libusb_device* dev) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  ++dev->refs;
  return dev;
}

void libusb_unref_device(libusb_device* dev) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  --dev->refs;
}

uint8_t libusb_get_bus_number(libusb_device*) { return 1; }
uint8_t libusb_get_device_address(libusb_device* dev) { return dev->chip->address; }

int libusb_get_device_descriptor(libusb_device* dev, libusb_device_descriptor* desc) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  const Chip& chip = *dev->chip;
  *desc = libusb_device_descriptor{LIBUSB_DT_DEVICE_SIZE, LIBUSB_DT_DEVICE, 0x0200, 0, 0, 0, 8,
                                   0x0403, chip.settings.product, DeviceRelease(chip), 1, 2, 3, 1};
  return LIBUSB_SUCCESS;
}

int libusb_get_config_descriptor(libusb_device*, uint8_t config_index, libusb_config_descriptor** config) {
  if (config_index != 0) return LIBUSB_ERROR_NOT_FOUND;
  *config = &config_descriptor;
  return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(libusb_config_descriptor*) {}

int libusb_open(libusb_device* dev, libusb_device_handle** handle) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  Chip& chip = *dev->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  if (chip.settings.fault == Fault::Refuse) return LIBUSB_ERROR_ACCESS;
  *handle = new libusb_device_handle{false, &chip, dev->ctx};
  Log(chip, "open");
  return LIBUSB_SUCCESS;
}

void libusb_close(libusb_device_handle* handle) {
  if (handle == nullptr) return;
  const std::lock_guard<std::recursive_mutex> hold(lock);
  Chip& chip = *handle->chip;
  if (chip.claimed_by == handle) {
    EndOfStream(chip, "close");
    chip.claimed_by = nullptr;
    if (Present(chip)) AttachKernelDriver(chip);
  }
  Log(chip, "close");
  delete handle;
}

int libusb_get_configuration(libusb_device_handle* handle, int* config) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  if (!Present(*handle->chip)) return LIBUSB_ERROR_NO_DEVICE;
  *config = 1;
  return LIBUSB_SUCCESS;
}

int libusb_set_configuration(libusb_device_handle* handle, int configuration) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  if (!Present(*handle->chip)) return LIBUSB_ERROR_NO_DEVICE;
  return configuration == 1 || configuration == -1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  handle->auto_detach = enable != 0;
  return LIBUSB_SUCCESS;
}

// Held by another program, the interface has no kernel driver: usbfs has it, which libusb
// does not count as one.
int libusb_kernel_driver_active(libusb_device_handle* handle, int interface_number) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  const Chip& chip = *handle->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  if (interface_number != 0) return LIBUSB_ERROR_NOT_FOUND;
  const bool unbound = chip.settings.fault == Fault::Busy || chip.settings.fault == Fault::Unclaimable;
  return chip.kernel_driver_attached && !unbound ? 1 : 0;
}

int libusb_detach_kernel_driver(libusb_device_handle* handle, int interface_number) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  Chip& chip = *handle->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  if (interface_number != 0) return LIBUSB_ERROR_NOT_FOUND;
  if (libusb_kernel_driver_active(handle, 0) != 1) return LIBUSB_ERROR_NOT_FOUND;
  chip.kernel_driver_attached = false;
  Log(chip, "detach kernel driver");
  return LIBUSB_SUCCESS;
}

int libusb_claim_interface(libusb_device_handle* handle, int interface_number) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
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
  const std::lock_guard<std::recursive_mutex> hold(lock);
  Chip& chip = *handle->chip;
  if (interface_number != 0 || chip.claimed_by != handle) return LIBUSB_ERROR_NOT_FOUND;
  EndOfStream(chip, "close");
  chip.claimed_by = nullptr;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  Log(chip, "release");
  AttachKernelDriver(chip);
  return LIBUSB_SUCCESS;
}

int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index, unsigned char* data, int length) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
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
  const std::lock_guard<std::recursive_mutex> hold(lock);
  Chip& chip = *handle->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  if (request == 5) {
    // The modem status: CTS, then the line status with THRE and TEMT while the buffer is empty.
    const uint64_t left = Buffered(chip, Clock::now());
    QueueLog(chip, left > 0 ? "modem status: " + std::to_string(left) + " bytes in the buffer" : "modem status: empty");
    if (data == nullptr || length < 2) return LIBUSB_ERROR_OVERFLOW;
    data[0] = 0x10;
    data[1] = left > 0 ? 0x00 : 0x60;
    return 2;
  }
  char line[96];
  const char* name = RequestName(request);
  if (name != nullptr) {
    std::snprintf(line, sizeof line, "%s value=0x%04x index=0x%04x", name, value, index);
  } else {
    std::snprintf(line, sizeof line, "request_%u value=0x%04x index=0x%04x", request, value, index);
  }
  Log(chip, line);
  if (request == 0 && value == 0) EndOfStream(chip, "reset");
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
  std::unique_lock<std::recursive_mutex> hold(lock);
  Chip& chip = *handle->chip;
  if (transferred != nullptr) *transferred = 0;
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
  const Outcome outcome = Take(chip, data, length, timeout);
  *transferred = outcome.taken;
  hold.unlock();
  if (outcome.done == Clock::time_point::max()) {
    for (;;) pause();
  }
  std::this_thread::sleep_until(outcome.done);
  switch (outcome.status) {
    case LIBUSB_TRANSFER_COMPLETED: return LIBUSB_SUCCESS;
    case LIBUSB_TRANSFER_NO_DEVICE: return LIBUSB_ERROR_NO_DEVICE;
    default: return LIBUSB_ERROR_TIMEOUT;
  }
}

// No hotplug events: the window looks at the bus from time to time instead.
int libusb_has_capability(uint32_t) { return 0; }
int libusb_hotplug_register_callback(libusb_context*, int, int, int, int, int, libusb_hotplug_callback_fn, void*,
                                     libusb_hotplug_callback_handle*) {
  return LIBUSB_ERROR_NOT_SUPPORTED;
}
void libusb_hotplug_deregister_callback(libusb_context*, libusb_hotplug_callback_handle) {}

// Asynchronous bulk writes to the chip; reads are not emulated.
libusb_transfer* libusb_alloc_transfer(int iso_packets) {
  const size_t size = sizeof(libusb_transfer) +
                      static_cast<size_t>(std::max(iso_packets, 0)) * sizeof(libusb_iso_packet_descriptor);
  return static_cast<libusb_transfer*>(std::calloc(1, size));
}

void libusb_free_transfer(libusb_transfer* transfer) {
  if (transfer == nullptr) return;
  if ((transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER) != 0) std::free(transfer->buffer);
  std::free(transfer);
}

int libusb_submit_transfer(libusb_transfer* transfer) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  libusb_device_handle* handle = transfer->dev_handle;
  Chip& chip = *handle->chip;
  if (!Present(chip)) return LIBUSB_ERROR_NO_DEVICE;
  if (transfer->type != LIBUSB_TRANSFER_TYPE_BULK || transfer->endpoint != 0x02) return LIBUSB_ERROR_NOT_SUPPORTED;
  for (const Pending& p : pending) {
    if (p.transfer == transfer) return LIBUSB_ERROR_BUSY;
  }
  size_t in_flight = 1;
  for (const Pending& p : pending) {
    if (p.transfer->dev_handle == handle) ++in_flight;
  }
  QueueLog(chip, "submit " + std::to_string(transfer->length) + " bytes, " + std::to_string(in_flight) + " in flight");
  const Outcome outcome = Take(chip, transfer->buffer, transfer->length, transfer->timeout);
  transfer->actual_length = outcome.taken;
  pending.push_back({transfer, handle->ctx, outcome.done, outcome.status});
  return LIBUSB_SUCCESS;
}

int libusb_cancel_transfer(libusb_transfer* transfer) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  for (Pending& p : pending) {
    if (p.transfer == transfer && p.status != LIBUSB_TRANSFER_CANCELLED) {
      p.status = LIBUSB_TRANSFER_CANCELLED;
      p.done = Clock::now();
      return LIBUSB_SUCCESS;
    }
  }
  return LIBUSB_ERROR_NOT_FOUND;
}

// Completes ctx's transfers that are due, in the order they were submitted, sleeping until
// the first is due or until tv has passed.
int libusb_handle_events_timeout_completed(libusb_context* ctx, timeval* tv, int* completed) {
  const auto deadline = Clock::now() + std::chrono::seconds(tv->tv_sec) + std::chrono::microseconds(tv->tv_usec);
  std::unique_lock<std::recursive_mutex> hold(lock);
  for (;;) {
    if (completed != nullptr && *completed != 0) return LIBUSB_SUCCESS;
    const auto now = Clock::now();
    auto first = pending.end();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->ctx == ctx) {
        first = it;
        break;
      }
    }
    if (first != pending.end() && first->done <= now) {
      libusb_transfer* transfer = first->transfer;
      transfer->status = first->status;
      pending.erase(first);
      hold.unlock();
      transfer->callback(transfer);
      if ((transfer->flags & LIBUSB_TRANSFER_FREE_TRANSFER) != 0) libusb_free_transfer(transfer);
      return LIBUSB_SUCCESS;
    }
    const auto wake = first != pending.end() ? std::min(first->done, deadline) : deadline;
    if (now >= deadline) return LIBUSB_SUCCESS;
    hold.unlock();
    std::this_thread::sleep_until(wake);
    hold.lock();
  }
}

int libusb_handle_events_timeout(libusb_context* ctx, timeval* tv) {
  return libusb_handle_events_timeout_completed(ctx, tv, nullptr);
}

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
