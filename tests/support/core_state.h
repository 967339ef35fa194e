// Puts the device link and the driver-call double back as a program finds them at start:
// no device, reporting on, nothing recorded. With boxes, the device link's boxes are
// collected there (until SetMessageBox(nullptr)); without, the box hook stays as it is.
#pragma once

#include <string>
#include <vector>

#include "D2XXUnit.h"
#include "ftd2xx_double.h"

inline void ResetCoreState(std::vector<std::string>* boxes = nullptr) {
  ftd2xx_double::Reset();
  D2XXUnit::DeviceHandle = nullptr;
  D2XXUnit::DescriptionBuffer[0] = 0;
  D2XXUnit::BaudRate = 0;
  D2XXUnit::ErrorReportEnabled = true;
  D2XXUnit::LastWriteStatus = FT_OK;
  if (boxes == nullptr) return;
  boxes->clear();
  D2XXUnit::SetMessageBox([boxes](const std::string& text, FT_STATUS) { boxes->push_back(text); });
}
