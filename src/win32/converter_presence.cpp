#include "converter_presence.h"

#include <initguid.h>

#include <devpkey.h>
#include <setupapi.h>
#include <usbiodef.h>

#include <array>
#include <cwctype>

#include "wide_text.h"

namespace {

// The FTDI product IDs that the driver opens.
constexpr std::array<const wchar_t*, 5> kFtdiDevices = {L"VID_0403&PID_6001", L"VID_0403&PID_6010",
                                                        L"VID_0403&PID_6011", L"VID_0403&PID_6014",
                                                        L"VID_0403&PID_6015"};

bool IsFtdi(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  wchar_t ids[1024] = {};
  if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_HARDWAREID, nullptr, reinterpret_cast<BYTE*>(ids),
                                         sizeof ids - 2 * sizeof(wchar_t), nullptr))
    return false;
  // A list of strings, each ended by a NUL, the list by another.
  for (const wchar_t* id = ids; *id; id += wcslen(id) + 1) {
    std::wstring upper(id);
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    for (const wchar_t* ftdi : kFtdiDevices)
      if (upper.find(ftdi) != std::wstring::npos) return true;
  }
  return false;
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

}  // namespace

Presence FindConverter(const std::string& description) {
  const HDEVINFO devices =
      SetupDiGetClassDevsW(&GUID_DEVINTERFACE_USB_DEVICE, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (devices == INVALID_HANDLE_VALUE) return Presence::Unknown;
  bool any = false, attached = false;
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
    if (!IsFtdi(devices, device)) continue;
    any = true;
    attached |= Utf8Text(BusDescription(devices, device)) == description;
  }
  SetupDiDestroyDeviceInfoList(devices);
  if (attached) return Presence::Attached;
  return any ? Presence::OtherDescription : Presence::Absent;
}

HDEVNOTIFY NotifyOnUsbDevices(HWND window) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
  return RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}
