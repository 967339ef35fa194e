/*
 * Chooses the converters a send run uses: it lists the attached devices when a finder exists,
 * passes that listing and the user's choice to ChooseConverters, and turns the answer into device
 * entries, texts and an exit status.
 */
#include "device_choice.h"

#include <stdexcept>

#include "choice_texts.h"
#include "converter_choice.h"
#include "exit_status.h"

DeviceChoice ChooseDevices(const SendOptions& options, const DeviceFinder& find) {
  std::vector<AttachedDevice> attached;
  bool listed = false;
  std::string search_error;
  // Where USB cannot be searched, opening by the description or serial number says what is wrong.
  if (find) {
    // find is called with false; a std::runtime_error from it is kept as text for the choice
    // instead of ending the run.
    try {
      attached = find(false);
      listed = true;
    } catch (const std::runtime_error& e) {
      search_error = e.what();
    }
  }
  const ConverterChoice chosen = ChooseConverters(
      {options.description, options.description_given, options.serials, options.all}, listed ? &attached : nullptr,
      search_error);
  DeviceChoice choice;
  for (const AttachedDevice& device : chosen.missed) {
    choice.missed.push_back({MissedConverterName(device), MissedConverterText(device, options.description)});
  }
  // Missed converters are reported even when the whole choice is refused.
  if (chosen.refusal.kind != ChoiceRefusalKind::None) {
    choice.refusal = ChoiceRefusalText(chosen.refusal, options.description);
    choice.status = kExitDeviceSetup;
    return choice;
  }
  for (const std::string& serial : chosen.serials) choice.devices.push_back({serial, options.description});
  return choice;
}
