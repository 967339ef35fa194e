#include "device_tree.h"

#include <initguid.h>

#include <devpkey.h>
#include <setupapi.h>
#include <usbiodef.h>

#include <cwchar>
#include <cwctype>
#include <optional>
#include <stdexcept>
#include <string>

#include "ftdi_ids.h"
#include "wide_text.h"

namespace {

// The vendor and product IDs in a hardware ID such as "USB\VID_0403&PID_6001&REV_0600".
std::optional<std::pair<uint16_t, uint16_t>> UsbIds(std::wstring id) {
  for (wchar_t& c : id) c = static_cast<wchar_t>(std::towupper(c));
  const size_t vid = id.find(L"VID_");
  const size_t pid = id.find(L"&PID_");
  if (vid == std::wstring::npos || pid == std::wstring::npos) return std::nullopt;
  const auto hex = [&](size_t at) { return static_cast<uint16_t>(std::wcstoul(id.substr(at, 4).c_str(), nullptr, 16)); };
  return std::pair(hex(vid + 4), hex(pid + 5));
}

// The FTDI converter's IDs among the device's hardware IDs, or nothing.
std::optional<std::pair<uint16_t, uint16_t>> FtdiIds(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  wchar_t ids[1024] = {};
  if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_HARDWAREID, nullptr, reinterpret_cast<BYTE*>(ids),
                                         sizeof ids - 2 * sizeof(wchar_t), nullptr))
    return std::nullopt;
  // A list of strings, each ended by a NUL, the list by another.
  for (const wchar_t* id = ids; *id; id += wcslen(id) + 1) {
    const auto usb = UsbIds(id);
    if (usb && IsFtdiConverter(usb->first, usb->second)) return usb;
  }
  return std::nullopt;
}

std::wstring BusDescription(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  wchar_t text[256] = {};
  DEVPROPTYPE type = 0;
  if (!SetupDiGetDevicePropertyW(devices, &device, &DEVPKEY_Device_BusReportedDeviceDesc, &type,
                                 reinterpret_cast<BYTE*>(text), sizeof text - sizeof(wchar_t), nullptr, 0) ||
      type != DEVPROP_TYPE_STRING)
    return L"";
  return text;
}

// The USB serial number: the last part of the instance ID ("USB\VID_0403&PID_6001\A5XK3RJT"),
// which for a device without one Windows makes up itself, with "&" in it ("5&1A2B3C&0&2").
std::wstring SerialNumber(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  wchar_t id[512] = {};
  if (!SetupDiGetDeviceInstanceIdW(devices, &device, id, sizeof id / sizeof id[0] - 1, nullptr)) return L"";
  const std::wstring text(id);
  const size_t slash = text.rfind(L'\\');
  const std::wstring last = slash == std::wstring::npos ? L"" : text.substr(slash + 1);
  return last.find(L'&') == std::wstring::npos ? last : L"";
}

// Where it is plugged in, as the device tree says ("Port_#0002.Hub_#0001").
std::wstring Location(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  wchar_t text[256] = {};
  if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_LOCATION_INFORMATION, nullptr,
                                         reinterpret_cast<BYTE*>(text), sizeof text - sizeof(wchar_t), nullptr))
    return L"";
  return text;
}

}  // namespace

std::vector<AttachedDevice> DeviceTreeConverters() {
  std::vector<AttachedDevice> converters;
  const HDEVINFO devices =
      SetupDiGetClassDevsW(&GUID_DEVINTERFACE_USB_DEVICE, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (devices == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot search USB: SetupAPI has no device list");
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
    const auto ids = FtdiIds(devices, device);
    if (!ids) continue;
    AttachedDevice converter;
    converter.vendor_id = ids->first;
    converter.product_id = ids->second;
    converter.description = Utf8Text(BusDescription(devices, device));
    converter.serial = Utf8Text(SerialNumber(devices, device));
    converter.place = Utf8Text(Location(devices, device));
    converters.push_back(converter);
  }
  SetupDiDestroyDeviceInfoList(devices);
  return converters;
}
