// The six driver calls over libftdi1. A handle is the address of a Device below; only
// handles that FT_OpenEx returned and FT_Close has not yet closed are accepted.
#include "ftd2xx_libftdi.h"

#include <ftdi.h>
#include <libusb.h>

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "ftd2xx_calls.h"

namespace {

struct Device {
  ftdi_context* ftdi;
};

// Several converters may be opened, used and closed on threads of their own at once.
std::mutex& OpenDevicesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<Device*>& OpenDevices() {
  static std::set<Device*> devices;
  return devices;
}

Device* Find(FT_HANDLE handle) {
  const std::lock_guard lock(OpenDevicesMutex());
  auto& devices = OpenDevices();
  const auto it = devices.find(static_cast<Device*>(handle));
  return it == devices.end() ? nullptr : *it;
}

void PrintDiagnostic(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
}

DriverDiagnosticsSink g_diagnostics = PrintDiagnostic;

void Diagnose(const char* call, ftdi_context* ftdi, int result) {
  if (g_diagnostics == nullptr) return;
  g_diagnostics(std::string(call) + ": libftdi: " + ftdi_get_error_string(ftdi) + " (" + std::to_string(result) + ")");
}

void DiagnoseUsb(const char* call, int result) {
  if (g_diagnostics == nullptr) return;
  g_diagnostics(std::string(call) + ": libusb: " + libusb_error_name(result) + " (" + std::to_string(result) + ")");
}

// Opens the first FTDI device whose product string (by_serial: serial number string)
// equals text.
FT_STATUS OpenMatching(ftdi_context* ftdi, const char* text, bool by_serial) {
  ftdi_device_list* list = nullptr;
  const int found = ftdi_usb_find_all(ftdi, &list, 0, 0);
  if (found < 0) {
    Diagnose("FT_OpenEx", ftdi, found);
    return found == -3 ? FT_INSUFFICIENT_RESOURCES : FT_DEVICE_NOT_FOUND;
  }
  FT_STATUS status = FT_DEVICE_NOT_FOUND;
  for (ftdi_device_list* entry = list; entry != nullptr; entry = entry->next) {
    // A USB string descriptor holds at most 126 characters.
    char product[128] = {};
    char serial[128] = {};
    const int read = by_serial ? ftdi_usb_get_strings(ftdi, entry->dev, nullptr, 0, nullptr, 0, serial, sizeof serial)
                               : ftdi_usb_get_strings(ftdi, entry->dev, nullptr, 0, product, sizeof product, nullptr, 0);
    if (read < 0) {
      // Usually a device this user may not open: if nothing else matches, it is the
      // likeliest candidate, and "not opened" tells more than "not found".
      Diagnose("FT_OpenEx", ftdi, read);
      status = FT_DEVICE_NOT_OPENED;
      continue;
    }
    if (std::strcmp(by_serial ? serial : product, text) != 0) continue;
    const int opened = ftdi_usb_open_dev(ftdi, entry->dev);
    if (opened < 0) {
      Diagnose("FT_OpenEx", ftdi, opened);
      status = FT_DEVICE_NOT_OPENED;
    } else {
      status = FT_OK;
    }
    break;
  }
  ftdi_list_free(&list);
  return status;
}

}  // namespace

void SetDriverDiagnosticsSink(DriverDiagnosticsSink sink) { g_diagnostics = sink; }

extern "C" {

FT_STATUS FT_API FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
  const bool by_serial = flags == FT_OPEN_BY_SERIAL_NUMBER;
  if ((!by_serial && flags != FT_OPEN_BY_DESCRIPTION) || arg == nullptr || handle == nullptr) {
    return FT_INVALID_PARAMETER;
  }
  Device* device = new (std::nothrow) Device{nullptr};
  if (device == nullptr) return FT_INSUFFICIENT_RESOURCES;
  device->ftdi = ftdi_new();
  if (device->ftdi == nullptr) {
    delete device;
    return FT_INSUFFICIENT_RESOURCES;
  }
  // The kernel's serial driver steps aside while the device is open and comes back on close.
  device->ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
  FT_STATUS status = OpenMatching(device->ftdi, static_cast<const char*>(arg), by_serial);
  if (status == FT_OK) {
    try {
      const std::lock_guard lock(OpenDevicesMutex());
      OpenDevices().insert(device);
    } catch (const std::bad_alloc&) {
      ftdi_usb_close(device->ftdi);
      status = FT_INSUFFICIENT_RESOURCES;
    }
  }
  if (status != FT_OK) {
    ftdi_free(device->ftdi);
    delete device;
    return status;
  }
  *handle = device;
  return FT_OK;
}

FT_STATUS FT_API FT_Close(FT_HANDLE handle) {
  Device* device = Find(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  {
    const std::lock_guard lock(OpenDevicesMutex());
    OpenDevices().erase(device);
  }
  const int closed = ftdi_usb_close(device->ftdi);
  if (closed < 0) Diagnose("FT_Close", device->ftdi, closed);
  ftdi_free(device->ftdi);
  delete device;
  return closed < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS FT_API FT_ResetDevice(FT_HANDLE handle) {
  Device* device = Find(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  const int result = ftdi_usb_reset(device->ftdi);
  if (result < 0) {
    Diagnose("FT_ResetDevice", device->ftdi, result);
    return FT_IO_ERROR;
  }
  return FT_OK;
}

FT_STATUS FT_API FT_SetBaudRate(FT_HANDLE handle, uint32_t baud_rate) {
  Device* device = Find(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  if (baud_rate == 0 || baud_rate > 0x7FFFFFFF) return FT_INVALID_BAUD_RATE;
  const int result = ftdi_set_baudrate(device->ftdi, static_cast<int>(baud_rate));
  if (result < 0) {
    Diagnose("FT_SetBaudRate", device->ftdi, result);
    // -1: the chip cannot make the rate; -2: the request did not reach it.
    return result == -1 ? FT_INVALID_BAUD_RATE : FT_IO_ERROR;
  }
  return FT_OK;
}

FT_STATUS FT_API FT_SetTimeouts(FT_HANDLE handle, uint32_t read_timeout_ms, uint32_t write_timeout_ms) {
  Device* device = Find(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  // libusb takes the time-outs as unsigned int milliseconds, 0 meaning no limit.
  if (read_timeout_ms > 0x7FFFFFFF || write_timeout_ms > 0x7FFFFFFF) return FT_INVALID_PARAMETER;
  device->ftdi->usb_read_timeout = static_cast<int>(read_timeout_ms);
  device->ftdi->usb_write_timeout = static_cast<int>(write_timeout_ms);
  return FT_OK;
}

FT_STATUS FT_API FT_Write(FT_HANDLE handle, void* buffer, uint32_t bytes_to_write, uint32_t* bytes_written) {
  Device* device = Find(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  if (bytes_written == nullptr || (buffer == nullptr && bytes_to_write > 0)) return FT_INVALID_PARAMETER;
  ftdi_context* ftdi = device->ftdi;
  auto* bytes = static_cast<unsigned char*>(buffer);
  // One bulk transfer for up to a whole block: libusb keeps the chip's endpoint busy across
  // its packets, where a transfer per 4 KiB (libftdi's ftdi_write_data) leaves the line idle
  // between them. libftdi's call also forgets what went out before a failure; the bulk
  // transfer itself reports it, on a time-out too.
  constexpr uint32_t chunk = 32768;
  uint32_t sent = 0;
  FT_STATUS status = FT_OK;
  while (sent < bytes_to_write) {
    const uint32_t size = bytes_to_write - sent < chunk ? bytes_to_write - sent : chunk;
    int transferred = 0;
    const int result = libusb_bulk_transfer(ftdi->usb_dev, static_cast<unsigned char>(ftdi->in_ep),
                                            bytes + sent, static_cast<int>(size), &transferred,
                                            static_cast<unsigned int>(ftdi->usb_write_timeout));
    if (transferred > 0) sent += static_cast<uint32_t>(transferred);
    if (result == LIBUSB_ERROR_TIMEOUT) break;  // a short count with status 0, as the vendor's library does
    if (result < 0) {
      DiagnoseUsb("FT_Write", result);
      status = FT_IO_ERROR;
      break;
    }
    if (static_cast<uint32_t>(transferred) < size) break;
  }
  *bytes_written = sent;
  return status;
}

}  // extern "C"
