/*
 * Decides which attached converters a run sends to. Serial numbers that were given are checked for
 * twins and for a differing description. --all takes every converter with the description,
 * provided each can be told apart. Otherwise the description must match at most one converter. The
 * result holds either the serials to open by ("" meaning by the description) or a refusal saying
 * why, with hints whether --serial or --all would do.
 */
#include "converter_choice.h"

#include <algorithm>
#include <utility>

std::vector<AttachedDevice> WithDescription(const std::vector<AttachedDevice>& listed, std::string_view description) {
  std::vector<AttachedDevice> matching;
  for (const AttachedDevice& device : listed) {
    if (device.description == description) matching.push_back(device);
  }
  return matching;
}

size_t WithSerialNumber(const std::vector<AttachedDevice>& listed, std::string_view serial) {
  return static_cast<size_t>(
      std::count_if(listed.begin(), listed.end(), [&](const AttachedDevice& device) { return device.serial == serial; }));
}

bool ConverterChoosable(const AttachedDevice& converter, const std::vector<AttachedDevice>& listed) {
  // An empty serial is never choosable, and neither is one shared with another listed converter,
  // since opening by it could reach either.
  return !converter.serial.empty() && WithSerialNumber(listed, converter.serial) == 1;
}

namespace {

ConverterChoice Refused(ChoiceRefusal refusal) {
  ConverterChoice choice;
  choice.refusal = std::move(refusal);
  return choice;
}

// Whether one of the converters has a serial number of its own, which --serial can give.
bool OneApart(const std::vector<AttachedDevice>& matching) {
  return std::any_of(matching.begin(), matching.end(),
                     [&](const AttachedDevice& device) { return ConverterChoosable(device, matching); });
}

// Why the converters with the description cannot each be opened on their own, if they cannot.
ChoiceRefusal Untold(const std::vector<AttachedDevice>& matching) {
  ChoiceRefusal refusal;
  // None or one converter needs no telling apart, so the refusal stays None.
  if (matching.size() < 2) return refusal;
  // Set before the loop so that any refusal returned below carries it.
  refusal.serial_would_do = OneApart(matching);
  for (const AttachedDevice& device : matching) {
    if (device.serial.empty()) {
      refusal.kind = ChoiceRefusalKind::NoSerialNumber;
      refusal.converter = device;
      return refusal;
    }
    // The first converter without a serial, or with a shared one, decides the refusal; e.g.
    // serials A, A, B give SerialTwins for A with twins 2.
    if (const size_t twins = WithSerialNumber(matching, device.serial); twins > 1) {
      refusal.kind = ChoiceRefusalKind::SerialTwins;
      refusal.serial = device.serial;
      refusal.twins = twins;
      return refusal;
    }
  }
  return refusal;
}

ConverterChoice BySerialNumbers(const ConverterRequest& request, const std::vector<AttachedDevice>& attached) {
  ConverterChoice choice;
  for (const std::string& serial : request.serials) {
    // Opening by a serial number that two have might reach either.
    if (const size_t twins = WithSerialNumber(attached, serial); twins > 1) {
      ChoiceRefusal refusal;
      refusal.kind = ChoiceRefusalKind::SerialTwins;
      refusal.serial = serial;
      refusal.twins = twins;
      return Refused(std::move(refusal));
    }
    // The description is checked only when it was given.
    for (const AttachedDevice& device : attached) {
      if (!request.description_given) break;
      // A converter with this serial whose description is empty, because it could not be read, is
      // let through; only a differing non-empty description refuses.
      if (device.serial != serial || device.description.empty() || device.description == request.description) {
        continue;
      }
      ChoiceRefusal refusal;
      refusal.kind = ChoiceRefusalKind::OtherDescription;
      refusal.serial = serial;
      refusal.converter_description = device.description;
      return Refused(std::move(refusal));
    }
    // A serial that no listed converter has is still chosen.
    choice.serials.push_back(serial);
  }
  return choice;
}

ConverterChoice EveryOne(const ConverterRequest& request, const std::vector<AttachedDevice>* attached,
                         const std::string& search_error) {
  // Without a list, --all cannot know whom to send to, so it is refused with the finder's reason.
  if (!attached) {
    ChoiceRefusal refusal;
    refusal.kind = ChoiceRefusalKind::SearchFailed;
    refusal.all = true;
    refusal.search_error = search_error;
    return Refused(std::move(refusal));
  }
  ConverterChoice choice;
  for (const AttachedDevice& device : *attached) {
    // Converters that cannot be opened and whose description is unreadable are recorded, so the
    // caller can say they get nothing.
    if (device.description.empty() && device.access != DeviceAccess::Available) choice.missed.push_back(device);
  }
  const std::vector<AttachedDevice> matching = WithDescription(*attached, request.description);
  if (matching.empty()) {
    // Returned through choice rather than Refused so that missed stays with the refusal.
    choice.refusal.kind = ChoiceRefusalKind::NoneWithDescription;
    choice.refusal.all = true;
    return choice;
  }
  // One alone needs no serial number: without one, it is opened by the description.
  if (matching.size() == 1) {
    choice.serials.push_back(matching[0].serial);
    return choice;
  }
  if (ChoiceRefusal untold = Untold(matching); untold.kind != ChoiceRefusalKind::None) {
    untold.all = true;
    return Refused(std::move(untold));
  }
  for (const AttachedDevice& device : matching) choice.serials.push_back(device.serial);
  return choice;
}

}  // namespace

ConverterChoice ChooseConverters(const ConverterRequest& request, const std::vector<AttachedDevice>* attached,
                                 const std::string& search_error) {
  // With no list, serials are checked against an empty one, so neither twins nor a description
  // mismatch can refuse them.
  static const std::vector<AttachedDevice> none;
  if (!request.serials.empty()) return BySerialNumbers(request, attached ? *attached : none);
  if (request.all) return EveryOne(request, attached, search_error);
  if (attached) {
    const std::vector<AttachedDevice> matching = WithDescription(*attached, request.description);
    if (matching.size() > 1) {
      // --all only where it would send to each of them, --serial only where one can be told apart.
      ChoiceRefusal refusal;
      refusal.kind = ChoiceRefusalKind::SeveralWithDescription;
      refusal.matching = matching;
      refusal.all_would_do = Untold(matching).kind == ChoiceRefusalKind::None;
      refusal.serial_would_do = OneApart(matching);
      return Refused(std::move(refusal));
    }
  }
  // No list, or at most one match: "" opens by the description and leaves a missing converter to
  // the driver.
  ConverterChoice choice;
  choice.serials.push_back("");
  return choice;
}
