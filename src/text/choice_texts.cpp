/*
 * Builds the command line's texts, through Tr and Fill, for refusing a choice of converters and
 * for converters that --all leaves out. Where gives the best-known place of a device, and
 * SerialList joins the matching devices. Refusal picks a first line per refusal kind and an advice
 * line, narrowed by whether --all or --serial would help. Outside strings go through the printable
 * and quoted helpers before they are inserted.
 */
#include "choice_texts.h"

#include <vector>

#include "printable_text.h"
#include "translation.h"

namespace {

// Where the converter is, as the finder tells it: "at bus 1 address 9" (libusb), "at location
// 0x1234" (the vendor driver), or, for one the vendor driver tells nothing of, who has it.
std::string Where(const AttachedDevice& device) {
  // A nonzero bus marks a libusb finding, so bus and address are shown; otherwise the vendor
  // driver's place is used if there is one.
  if (device.bus != 0) {
    return Fill(Tr("Converters", "at bus %1 address %2"), {std::to_string(device.bus), std::to_string(device.address)});
  }
  if (!device.place.empty()) return Fill(Tr("Converters", "at location %1"), {Printable(device.place)});
  // With no place known, only InUse gives a reason; every other access becomes the unknown place.
  return device.access == DeviceAccess::InUse ? Tr("Converters", "that another program holds")
                                              : Tr("Converters", "of unknown place");
}

std::string SerialList(const std::vector<AttachedDevice>& devices) {
  std::string list;
  // The first entry gets no separator. A device with no serial is named by where it is, for
  // example "B7Q2, one without a serial number at bus 1 address 9".
  for (const AttachedDevice& device : devices) {
    list += (list.empty() ? "" : ", ") +
            (device.serial.empty() ? Fill(Tr("Converters", "one without a serial number %1"), {Where(device)})
                                   : PrintableUsbString(device.serial));
  }
  return list;
}

// The advice for when neither --serial nor --all would settle the clash.
std::string UnplugAllButOne() { return Tr("Converters", "Unplug all but one of them."); }

std::string Refusal(const ChoiceRefusal& r, const std::string& description) {
  switch (r.kind) {
    // None has no text of its own; it falls through to the empty return.
    case ChoiceRefusalKind::None: break;
    // The search's own error text becomes the sentence, with a full stop added.
    case ChoiceRefusalKind::SearchFailed: return r.search_error + ".";
    case ChoiceRefusalKind::NoneWithDescription:
      return Fill(Tr("Converters", "no attached converter has the description %1."), {QuotedUsbString(description)}) +
             "\n" + Tr("Converters", "'zagruzchik-send --list' shows the descriptions of those attached.");
    case ChoiceRefusalKind::SeveralWithDescription:
      // The advice goes from most to least choice: --serial or --all, then --serial alone, then
      // unplugging.
      return Fill(Tr("Converters", "%1 converters have the description %2: %3."),
                  {std::to_string(r.matching.size()), QuotedUsbString(description), SerialList(r.matching)}) +
             "\n" +
             (r.all_would_do
                  ? Tr("Converters", "Choose one with --serial SERIAL, or send to each of them at once with --all.")
              : r.serial_would_do ? Tr("Converters", "Choose one with --serial SERIAL.")
                                  : UnplugAllButOne());
    case ChoiceRefusalKind::SerialTwins:
      // twins counts the devices that share r.serial.
      return Fill(Tr("Converters", "%1 converters have the serial number %2, so they cannot be told apart."),
                  {std::to_string(r.twins), PrintableUsbString(r.serial)}) +
             "\n" +
             (r.serial_would_do
                  ? Tr("Converters",
                       "Unplug all but one of them, or give the serial numbers of the others with --serial.")
                  : UnplugAllButOne());
    case ChoiceRefusalKind::NoSerialNumber:
      // The converter is named by where it is, since it has no serial to name it by.
      return Fill(Tr("Converters", "the converter %1 has no serial number, so it cannot be opened on its own."),
                  {Where(r.converter)}) +
             "\n" +
             (r.serial_would_do ? Tr("Converters", "Unplug it, or give the serial numbers of the others with --serial.")
                                : UnplugAllButOne());
    case ChoiceRefusalKind::OtherDescription:
      // Both descriptions are quoted: the one the converter has and the one asked for.
      return Fill(Tr("Converters", "The converter with the serial number %1 has the description %2, not %3."),
                  {PrintableUsbString(r.serial), QuotedUsbString(r.converter_description),
                   QuotedUsbString(description)}) +
             "\n" + Tr("Converters", "Give its serial number alone, or the description it has.");
  }
  // Reached for None, or for a kind value outside the enum.
  return "";
}

// What --all's texts begin with.
std::string OfAll(const std::string& text) { return Fill(Tr("Converters", "--all: %1"), {text}); }

}  // namespace

std::string ChoiceRefusalText(const ChoiceRefusal& refusal, const std::string& description) {
  const std::string text = Refusal(refusal, description);
  // The "--all: " prefix is added only when the refusal came with --all.
  return refusal.all ? OfAll(text) : text;
}

std::string MissedConverterName(const AttachedDevice& converter) {
  // Used both on its own and inside MissedConverterText, so both name the converter the same way.
  return Fill(Tr("Converters", "the converter %1"), {Where(converter)});
}

std::string MissedConverterText(const AttachedDevice& converter, const std::string& description) {
  // Only a missing permission gets the udev advice. Any other access is described through
  // AccessText and points to --list.
  const bool denied = converter.access == DeviceAccess::NoPermission;
  const std::string why = denied ? Tr("Converters", "this user may not open it")
                                 : Fill(Tr("Converters", "it cannot be opened (%1)"), {AccessText(converter)});
  return OfAll(Fill(Tr("Converters", "%1 gets nothing: %2, so whether it has the description %3 is not known."),
                    {MissedConverterName(converter), why, QuotedUsbString(description)})) +
         "\n" +
         (denied ? Tr("Converters",
                      "Install the udev rule that comes with the program (see the README), then unplug the converter "
                      "and plug it in again.")
                 : Tr("Converters", "'zagruzchik-send --list' shows it."));
}

std::string AccessText(const AttachedDevice& converter) {
  switch (converter.access) {
    case DeviceAccess::Available: return Tr("Converters", "may be opened");
    case DeviceAccess::InUse: return Tr("Converters", "in use");
    case DeviceAccess::NoPermission: return Tr("Converters", "no permission");
    case DeviceAccess::Unplugged: return Tr("Converters", "unplugged");
    case DeviceAccess::Error: break;
  }
  // Error, and any value not named above, shows libusb's numeric error code.
  return Fill(Tr("Converters", "cannot be opened (libusb error %1)"), {std::to_string(converter.error)});
}
