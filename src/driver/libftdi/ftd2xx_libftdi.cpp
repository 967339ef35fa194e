// The six driver calls over libftdi1. A handle is the address of a Device below; only
// handles that FT_OpenEx returned and FT_Close has not yet closed are accepted. Each handle
// is driven by one thread at a time, and keeps its calls' diagnostics; the set of open
// devices is shared by all of them.
#include <ftdi.h>
#include <libusb.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ftd2xx_calls.h"
#include "write_queue.h"

namespace {

struct Device {
  ftdi_context* ftdi;
  std::unique_ptr<WriteQueue> queue;
  std::vector<std::string> diagnostics;
};

// The diagnostics of the calls on this thread that have no open handle.
thread_local std::vector<std::string> t_diagnostics;

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::set<Device*>& OpenDevices() {
  static std::set<Device*> devices;
  return devices;
}

Device* Find(FT_HANDLE handle) {
  const std::lock_guard<std::mutex> hold(Lock());
  auto& devices = OpenDevices();
  const auto it = devices.find(static_cast<Device*>(handle));
  return it == devices.end() ? nullptr : *it;
}

void Diagnose(std::vector<std::string>& lines, const char* call, ftdi_context* ftdi, int result) {
  lines.push_back(std::string(call) + ": libftdi: " + ftdi_get_error_string(ftdi) + " (" + std::to_string(result) + ")");
}

void DiagnoseUsb(std::vector<std::string>& lines, const char* call, int result) {
  lines.push_back(std::string(call) + ": libusb: " + libusb_error_name(result) + " (" + std::to_string(result) + ")");
}

// The bytes the chip holds on their way to the line.
int TransmitBuffer(const ftdi_context* ftdi) {
  switch (ftdi->type) {
    case TYPE_2232H:
    case TYPE_4232H: return 4096;
    case TYPE_232H: return 1024;
    case TYPE_230X: return 512;
    default: return 128;
  }
}

// Lets every queued byte reach the chip, then waits until the chip's transmitter is empty
// (the modem status's TEMT bit), for at most the time its buffer takes at the line rate
// and the round trips of the polls; a chip that never says empty is then closed or reset
// as it is, with a diagnostic in lines. call names the driver call for the diagnostics.
void Drain(Device* device, const char* call, std::vector<std::string>& lines) {
  ftdi_context* ftdi = device->ftdi;
  const WriteQueue::Outcome settled = device->queue->Settle(static_cast<unsigned int>(ftdi->usb_write_timeout));
  if (settled.error != LIBUSB_SUCCESS || !device->queue->Written()) return;
  device->queue->Clear();
  const int baud = ftdi->baudrate > 0 ? ftdi->baudrate : 9600;
  const auto buffer_time = std::chrono::microseconds(10LL * TransmitBuffer(ftdi) * 1000000 / baud);
  const auto deadline = std::chrono::steady_clock::now() + buffer_time + std::chrono::milliseconds(20);
  constexpr unsigned short kTransmitterEmpty = 0x4000;
  for (;;) {
    unsigned short status = 0;
    const int polled = ftdi_poll_modem_status(ftdi, &status);
    if (polled < 0) {
      Diagnose(lines, call, ftdi, polled);
      return;
    }
    if ((status & kTransmitterEmpty) != 0) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      lines.push_back(std::string(call) + ": the chip's transmitter did not say empty within " +
          std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(buffer_time).count() + 20) +
          " ms; closed as it was");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Opens the first FTDI device whose product string (by_serial: serial number string)
// equals text.
FT_STATUS OpenMatching(ftdi_context* ftdi, const char* text, bool by_serial) {
  ftdi_device_list* list = nullptr;
  const int found = ftdi_usb_find_all(ftdi, &list, 0, 0);
  if (found < 0) {
    Diagnose(t_diagnostics, "FT_OpenEx", ftdi, found);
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
      Diagnose(t_diagnostics, "FT_OpenEx", ftdi, read);
      status = FT_DEVICE_NOT_OPENED;
      continue;
    }
    if (std::strcmp(by_serial ? serial : product, text) != 0) continue;
    const int opened = ftdi_usb_open_dev(ftdi, entry->dev);
    if (opened < 0) {
      Diagnose(t_diagnostics, "FT_OpenEx", ftdi, opened);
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

std::vector<std::string> FTL_TakeDiagnostics(FT_HANDLE handle) {
  std::vector<std::string> lines = std::exchange(t_diagnostics, {});
  if (Device* device = Find(handle)) {
    for (std::string& line : device->diagnostics) lines.push_back(std::move(line));
    device->diagnostics.clear();
  }
  return lines;
}

extern "C" {

FT_STATUS FT_API FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
  const bool by_serial = flags == FT_OPEN_BY_SERIAL_NUMBER;
  if ((!by_serial && flags != FT_OPEN_BY_DESCRIPTION) || arg == nullptr || handle == nullptr) {
    return FT_INVALID_PARAMETER;
  }
  Device* device = new (std::nothrow) Device{};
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
      device->queue = std::make_unique<WriteQueue>(device->ftdi->usb_ctx, device->ftdi->usb_dev,
                                                   static_cast<unsigned char>(device->ftdi->in_ep));
      if (!device->queue->Ready()) throw std::bad_alloc();
      const std::lock_guard<std::mutex> hold(Lock());
      OpenDevices().insert(device);
    } catch (const std::bad_alloc&) {
      device->queue.reset();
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
    const std::lock_guard<std::mutex> hold(Lock());
    OpenDevices().erase(device);
  }
  // The handle is gone with this call: its diagnostics are the thread's from now on.
  for (std::string& line : device->diagnostics) t_diagnostics.push_back(std::move(line));
  Drain(device, "FT_Close", t_diagnostics);
  device->queue.reset();
  const int closed = ftdi_usb_close(device->ftdi);
  if (closed < 0) Diagnose(t_diagnostics, "FT_Close", device->ftdi, closed);
  ftdi_free(device->ftdi);
  delete device;
  return closed < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS FT_API FT_ResetDevice(FT_HANDLE handle) {
  Device* device = Find(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  // A reset purges the chip's buffers: the bytes of a stream leave first.
  Drain(device, "FT_ResetDevice", device->diagnostics);
  const int result = ftdi_usb_reset(device->ftdi);
  if (result < 0) {
    Diagnose(device->diagnostics, "FT_ResetDevice", device->ftdi, result);
    return FT_IO_ERROR;
  }
  return FT_OK;
}

FT_STATUS FT_API FT_SetBaudRate(FT_HANDLE handle, uint32_t baud_rate) {
  Device* device = Find(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  if (baud_rate == 0 || baud_rate > 0x7FFFFFFF) return FT_INVALID_BAUD_RATE;
  // Bytes held by the queue were written at the rate before.
  device->queue->Flush();
  const int result = ftdi_set_baudrate(device->ftdi, static_cast<int>(baud_rate));
  if (result < 0) {
    Diagnose(device->diagnostics, "FT_SetBaudRate", device->ftdi, result);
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
  // The write returns once its bytes are queued (or held, when short and nothing is in
  // flight), so that the next block is on its way before this one has left. A time-out gives the short count with status 0, as the
  // vendor's library does; a failure of a transfer queued earlier is reported here.
  const WriteQueue::Outcome outcome = device->queue->Write(
      static_cast<const uint8_t*>(buffer), bytes_to_write, static_cast<unsigned int>(device->ftdi->usb_write_timeout));
  *bytes_written = outcome.queued;
  if (outcome.error != LIBUSB_SUCCESS) {
    DiagnoseUsb(device->diagnostics, "FT_Write", outcome.error);
    return FT_IO_ERROR;
  }
  return FT_OK;
}

FT_STATUS FT_API FTL_WaitWritten(FT_HANDLE handle, uint32_t* given_back, uint32_t* unsent_before) {
  Device* device = Find(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  if (given_back == nullptr || unsent_before == nullptr) return FT_INVALID_PARAMETER;
  const WriteQueue::Outcome outcome = device->queue->Settle(static_cast<unsigned int>(device->ftdi->usb_write_timeout));
  *given_back = outcome.queued;
  *unsent_before = device->queue->Unsent();
  if (outcome.error != LIBUSB_SUCCESS) {
    DiagnoseUsb(device->diagnostics, "FT_Write", outcome.error);
    return FT_IO_ERROR;
  }
  return FT_OK;
}

}  // extern "C"
