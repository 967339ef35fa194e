// The window's finder over the device tree; a test program of the window links it with a
// stand-in of the tree's list.
#include "device_tree.h"

#include <dbt.h>
#include <initguid.h>

#include <usbiodef.h>

#include <utility>

std::vector<AttachedDevice> DeviceTreeFinder::Find(bool holders) {
  std::vector<AttachedDevice> converters = DeviceTreeConverters();
  if (holders && mark_holders_) mark_holders_(converters);
  return converters;
}

namespace {

constexpr wchar_t kWatchClass[] = L"ZagruzchikConverterWatch";

LRESULT CALLBACK WatchProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DEVICECHANGE &&
      (wparam == DBT_DEVICEARRIVAL || wparam == DBT_DEVICEREMOVECOMPLETE || wparam == DBT_DEVNODES_CHANGED)) {
    if (auto* changed = reinterpret_cast<std::function<void()>*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
      (*changed)();
    return TRUE;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool DeviceTreeFinder::Watch(std::function<void()> changed) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW watch_class = {};
  watch_class.lpfnWndProc = WatchProcedure;
  watch_class.hInstance = instance;
  watch_class.lpszClassName = kWatchClass;
  RegisterClassW(&watch_class);  // fails harmlessly when a finder before registered it
  // Top-level and never shown: a message-only window would not hear the tree's broadcast.
  window_ = CreateWindowExW(0, kWatchClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (!window_) return false;
  changed_ = std::move(changed);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&changed_));
  DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
  // Without it the window still hears of changes to the device tree.
  notification_ = RegisterDeviceNotificationW(window_, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  return true;
}

DeviceTreeFinder::~DeviceTreeFinder() {
  if (notification_) UnregisterDeviceNotification(notification_);
  if (window_) DestroyWindow(window_);
}
