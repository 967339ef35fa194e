// Which converters a run sends to: the one with the description, the ones given by serial
// number, or every one with the description; refused when the choice is not clear.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device_list.h"
#include "send_options.h"

struct ChosenDevice {
  std::string serial;  // opened by this serial number; empty: by the description
  std::string description;
};

// A converter that may have the description but that nothing can be sent to.
struct MissedDevice {
  std::string name;    // "the converter at bus 1 address 3"
  std::string reason;  // why, with what to do; lines apart by "\n"
};

struct DeviceChoice {
  std::vector<ChosenDevice> devices;  // empty when refused
  std::string refusal;                // why, with what to do; lines apart by "\n"
  int status = 0;                     // the exit status of a refusal
  std::vector<MissedDevice> missed;   // --all: those left out; the run's status is then 2
};

// find: empty where the platform cannot list devices; then --serial is taken as given and
// several converters with the description are not noticed.
DeviceChoice ChooseDevices(const SendOptions& options, const DeviceFinder& find);
