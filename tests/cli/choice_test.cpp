// Which converters a run sends to, from the options and the converters attached.
#include <gtest/gtest.h>

#include <stdexcept>

#include "device_choice.h"
#include "send_options.h"

namespace {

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
  const std::vector<AttachedDevice> two = {Converter("A1"), Converter("B2", "USB <-> Serial", 3),
                                           Converter("C3", "FT232R USB UART", 4)};
  struct Case {
    const char* what;
    SendOptions options;
    std::vector<AttachedDevice> attached;
    std::vector<std::string> serials;  // chosen, in order; "" opens by the description
    std::vector<const char*> refusal;  // parts of the refusal, when refused
  };
  const Case cases[] = {
      {"one with the description", Options(), {Converter("A1"), Converter("C3", "FT232R USB UART")}, {""}, {}},
      {"none attached: the driver says so", Options(), {}, {""}, {}},
      {"two with the description, no choice",
       Options(),
       two,
       {},
       {"2 converters have the description \"USB <-> Serial\": A1, B2.", "--serial SERIAL", "--all"}},
      {"two, one without a serial number",
       Options(),
       {Converter("A1"), Converter("", "USB <-> Serial", 7)},
       {},
       {"A1, one without a serial number at bus 1 address 7."}},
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
       {"the converter at bus 1 address 7 has no serial number"}},
      {"--all, two with one serial number",
       Options({}, true),
       {Converter("A1"), Converter("A1", "USB <-> Serial", 3), Converter("B2", "USB <-> Serial", 4)},
       {},
       {"--all: 2 converters have the serial number A1, so they cannot be told apart."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DeviceChoice choice = ChooseDevices(c.options, [&](bool holders) {
      EXPECT_FALSE(holders);  // choosing only reads the strings
      return c.attached;
    });
    std::vector<std::string> serials;
    for (const ChosenDevice& device : choice.devices) {
      serials.push_back(device.serial);
      EXPECT_EQ(device.description, c.options.description);
    }
    EXPECT_EQ(serials, c.serials);
    EXPECT_EQ(choice.status, c.refusal.empty() ? 0 : 2);
    for (const char* part : c.refusal) EXPECT_NE(choice.refusal.find(part), std::string::npos) << choice.refusal;
  }
}

TEST(DeviceChoice, WithoutAListOfConverters) {
  // Where USB cannot be searched, or the platform cannot list converters, the driver's open
  // is left to say what is wrong; --all cannot be done.
  const DeviceFinder failing = [](bool) -> std::vector<AttachedDevice> { throw std::runtime_error("cannot search USB: x"); };
  for (const DeviceFinder& find : {failing, DeviceFinder()}) {
    EXPECT_EQ(ChooseDevices(Options(), find).devices.size(), 1u);
    const DeviceChoice by_serial = ChooseDevices(Options({"A1"}, false, "FT232R USB UART"), find);
    ASSERT_EQ(by_serial.devices.size(), 1u);
    EXPECT_EQ(by_serial.devices[0].serial, "A1");
  }
  const DeviceChoice all = ChooseDevices(Options({}, true), failing);
  EXPECT_TRUE(all.devices.empty());
  EXPECT_EQ(all.refusal, "--all: cannot search USB: x.");
}

}  // namespace
