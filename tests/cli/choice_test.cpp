// Which converters a run sends to, from the options and the converters attached.
#include <gtest/gtest.h>

#include <stdexcept>

#include "device_choice.h"
#include "printed_text.h"
#include "send_options.h"

namespace {

// An attached converter on bus 1 with the given serial number, description and address; the vendor
// and product ids are the same for all, so cases differ only in these three.
AttachedDevice Converter(const char* serial, const char* description = "USB <-> Serial", int address = 2) {
  AttachedDevice device;
  device.bus = 1;
  device.address = address;
  device.vendor_id = 0x0403;
  device.product_id = 0x6001;
  device.serial = serial;
  device.description = description;
  return device;
}

// A converter whose strings this user may not read.
AttachedDevice Unreadable(int address) {
  // Its strings are empty and its access is NoPermission, the way a converter this user may not
  // open appears in the list.
  AttachedDevice device = Converter("", "", address);
  device.access = DeviceAccess::NoPermission;
  return device;
}

// Options for one file. description_given tells ChooseDevices whether the user named the
// description; only a named one is held against a serial number, as the two C3 cases show.
SendOptions Options(std::vector<std::string> serials = {}, bool all = false, const char* description = nullptr) {
  SendOptions options;
  options.files = {"a.mp3"};
  options.description = description ? description : "USB <-> Serial";
  options.description_given = description != nullptr;
  options.serials = std::move(serials);
  options.all = all;
  return options;
}

TEST(DeviceChoice, FromTheOptionsAndTheConvertersAttached) {
  // Two converters with the default description at addresses 2 and 3, and one with another
  // description at 4.
  const std::vector<AttachedDevice> two = {Converter("A1"), Converter("B2", "USB <-> Serial", 3),
                                           Converter("C3", "FT232R USB UART", 4)};
  // A case with an empty refusal must be chosen with status 0; otherwise every listed part must
  // appear in the refusal.
  struct Case {
    const char* what;
    SendOptions options;
    std::vector<AttachedDevice> attached;
    std::vector<std::string> serials;  // chosen, in order; "" opens by the description
    std::vector<const char*> refusal;  // parts of the refusal, when refused
    std::vector<const char*> missed = {};  // parts of what is said of the converters left out
  };
  // A single match, or none attached, leaves the open by description to the driver (serial ""). An
  // ambiguity is refused and offers only the options that would work there, and --all takes every
  // match and says which converters it leaves out and why.
  const Case cases[] = {
      {"one with the description", Options(), {Converter("A1"), Converter("C3", "FT232R USB UART")}, {""}, {}},
      {"none attached: the driver says so", Options(), {}, {""}, {}},
      {"two with the description, no choice",
       Options(),
       two,
       {},
       {"2 converters have the description \"USB <-> Serial\": A1, B2.", "--serial SERIAL", "--all"}},
      {"two, one without a serial number: --all would refuse, so it is not offered",
       Options(),
       {Converter("A1"), Converter("", "USB <-> Serial", 7)},
       {},
       {"A1, one without a serial number at bus 1 address 7.\nChoose one with --serial SERIAL."}},
      {"two with one serial number and no other: neither option is offered",
       Options(),
       {Converter("A1"), Converter("A1", "USB <-> Serial", 3)},
       {},
       {"2 converters have the description \"USB <-> Serial\": A1, A1.\nUnplug all but one of them."}},
      {"a serial number that two have is refused",
       Options({"A1"}),
       {Converter("A1"), Converter("A1", "FT232R USB UART", 3)},
       {},
       {"2 converters have the serial number A1, so they cannot be told apart.\nUnplug all but one of them."}},
      {"the serial number chooses", Options({"B2"}), two, {"B2"}, {}},
      {"a serial number not attached is left to the driver", Options({"Z9"}), two, {"Z9"}, {}},
      {"serial numbers in the order given", Options({"B2", "A1"}), two, {"B2", "A1"}, {}},
      {"serial number and description both match", Options({"C3"}, false, "FT232R USB UART"), two, {"C3"}, {}},
      {"the default description is not held against a serial number", Options({"C3"}), two, {"C3"}, {}},
      {"serial number and description do not match",
       Options({"A1", "C3"}, false, "USB <-> Serial"),
       two,
       {},
       {"The converter with the serial number C3 has the description \"FT232R USB UART\", not \"USB <-> Serial\"."}},
      {"--all: every one with the description", Options({}, true), two, {"A1", "B2"}, {}},
      {"--all with another description", Options({}, true, "FT232R USB UART"), two, {"C3"}, {}},
      {"--all, none with the description",
       Options({}, true, "Other"),
       two,
       {},
       {"--all: no attached converter has the description \"Other\".", "--list"}},
      {"--all, one without a serial number",
       Options({}, true),
       {Converter("A1"), Converter("", "USB <-> Serial", 7)},
       {},
       {"the converter at bus 1 address 7 has no serial number",
        "Unplug it, or give the serial numbers of the others with --serial."}},
      {"--all, the only one, without a serial number", Options({}, true), {Converter("", "USB <-> Serial", 7)}, {""},
       {}},
      {"--all, two without serial numbers and no other",
       Options({}, true),
       {Converter("", "USB <-> Serial", 3), Converter("", "USB <-> Serial", 7)},
       {},
       {"the converter at bus 1 address 3 has no serial number", "\nUnplug all but one of them."}},
      {"--all, two with one serial number",
       Options({}, true),
       {Converter("A1"), Converter("A1", "USB <-> Serial", 3), Converter("B2", "USB <-> Serial", 4)},
       {},
       {"--all: 2 converters have the serial number A1, so they cannot be told apart.",
        "or give the serial numbers of the others with --serial."}},
      {"--all, two with one serial number and no other",
       Options({}, true),
       {Converter("A\n1"), Converter("A\n1", "USB <-> Serial", 3)},
       {},
       {"--all: 2 converters have the serial number A\\x0a1, so they cannot be told apart.\n"
        "Unplug all but one of them."}},
      {"--all, one that may not be opened is left out and said",
       Options({}, true),
       {Converter("A1"), Unreadable(9), Converter("B2", "USB <-> Serial", 4)},
       {"A1", "B2"},
       {},
       {"--all: the converter at bus 1 address 9 gets nothing: this user may not open it, so whether it has the "
        "description \"USB <-> Serial\" is not known.\n",
        "udev rule"}},
      {"--all, none that may be opened",
       Options({}, true),
       {Unreadable(9)},
       {},
       {"--all: no attached converter has the description"},
       {"the converter at bus 1 address 9 gets nothing"}},
      {"a serial number and a description from outside are escaped",
       Options({"C\x1b" "3"}, false, "USB <-> Serial"),
       {Converter("C\x1b" "3", "FT\xc2\x9b" "232R")},
       {},
       {"The converter with the serial number C\\x1b3 has the description \"FT\\u009b232R\", not"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The finder must be called with false, and it returns the case's converters.
    const DeviceChoice choice = ChooseDevices(c.options, [&](bool holders) {
      EXPECT_FALSE(holders);  // choosing only reads the strings
      return c.attached;
    });
    std::vector<std::string> serials;
    for (const ChosenDevice& device : choice.devices) {
      serials.push_back(device.serial);
      // Every chosen converter carries the run's description, whether given or the default.
      EXPECT_EQ(device.description, c.options.description);
    }
    EXPECT_EQ(serials, c.serials);
    // Status 0 when converters are chosen, 2 when the choice is refused.
    EXPECT_EQ(choice.status, c.refusal.empty() ? 0 : 2);
    // Parts are found by search, so the wording around them can change without breaking the case.
    for (const char* part : c.refusal) EXPECT_NE(choice.refusal.find(part), std::string::npos) << choice.refusal;
    std::string missed;
    for (const MissedDevice& device : choice.missed) missed += device.reason + "\n";
    // The reasons for converters left out must be empty exactly when the case expects none.
    EXPECT_EQ(missed.empty(), c.missed.empty()) << missed;
    for (const char* part : c.missed) EXPECT_NE(missed.find(part), std::string::npos) << missed;
    // The refusal and the reasons together must give UnsafeIn nothing to report, even where the
    // serial number and description hold control bytes, as the last case checks.
    EXPECT_EQ(UnsafeIn(choice.refusal + missed), "");
  }
}

TEST(DeviceChoice, WithoutAListOfConverters) {
  // Where USB cannot be searched, or the platform cannot list converters, the driver's open
  // is left to say what is wrong; --all cannot be done.
  const DeviceFinder failing = [](bool) -> std::vector<AttachedDevice> { throw std::runtime_error("cannot search USB: x"); };
  for (const DeviceFinder& find : {failing, DeviceFinder()}) {
    // Without a list the default choice is still one converter, opened by description.
    EXPECT_EQ(ChooseDevices(Options(), find).devices.size(), 1u);
    // A serial number with a named description is passed on as given, since there is nothing to
    // compare it with.
    const DeviceChoice by_serial = ChooseDevices(Options({"A1"}, false, "FT232R USB UART"), find);
    ASSERT_EQ(by_serial.devices.size(), 1u);
    EXPECT_EQ(by_serial.devices[0].serial, "A1");
  }
  // --all needs the list, so it is refused with the search's own message and a full stop.
  const DeviceChoice all = ChooseDevices(Options({}, true), failing);
  EXPECT_TRUE(all.devices.empty());
  EXPECT_EQ(all.refusal, "--all: cannot search USB: x.");
}

}  // namespace
