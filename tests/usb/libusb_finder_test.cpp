// The Linux finder over the emulated chips (the stand-in libusb-1.0 that CTest puts on
// LD_LIBRARY_PATH), with a sysfs tree of the test's own for what the kernel read from them.
#include "libusb_finder.h"

#include <gtest/gtest.h>

#include <libusb.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "presence.h"
#include "temp_dir.h"

namespace {

class LibusbFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("LD_LIBRARY_PATH"), nullptr) << "needs the emulated chip on LD_LIBRARY_PATH";
  }
  void TearDown() override {
    for (const char* name :
         {"EMULATED_FTDI_DEVICES", "EMULATED_FTDI_FAULT", "EMULATED_FTDI_FAULT_EMU00002", "EMULATED_FTDI_UNPLUGGED"})
      unsetenv(name);
  }

  // A device's folder in the sysfs tree, with one file per attribute.
  void SysfsDevice(const std::string& folder, const std::map<std::string, std::string>& attributes) const {
    std::filesystem::create_directories(sysfs / folder);
    for (const auto& [name, value] : attributes) std::ofstream(sysfs / folder / name) << value << "\n";
  }

  TempDir dir;
  const std::filesystem::path sysfs = dir.path() / "sys/bus/usb/devices";
};

// A converter this user may not open is named by what the kernel read from it: its folder
// is the one at its bus and address with its IDs.
TEST_F(LibusbFinderTest, AConverterThisUserMayNotOpenIsNamedFromSysfs) {
  setenv("EMULATED_FTDI_DEVICES", "EMU00001,EMU00002", 1);
  setenv("EMULATED_FTDI_FAULT_EMU00002", "refuse", 1);
  SysfsDevice("usb1", {{"busnum", "1"}, {"devnum", "1"}, {"idVendor", "1d6b"}, {"idProduct", "0002"},
                       {"product", "xHCI Host Controller"}});
  SysfsDevice("2-1", {{"busnum", "2"}, {"devnum", "3"}, {"idVendor", "0403"}, {"idProduct", "6001"},
                      {"product", "On another bus"}, {"serial", "B2"}});
  SysfsDevice("1-2", {{"busnum", "1"}, {"devnum", "5"}, {"idVendor", "0403"}, {"idProduct", "6001"},
                      {"product", "At another address"}, {"serial", "A5"}});
  SysfsDevice("1-4", {{"busnum", "1"}, {"devnum", "3"}, {"idVendor", "0403"}, {"idProduct", "6001"},
                      {"product", "FT232R USB UART"}, {"serial", "A5XK3RJT"}});
  SysfsDevice("1-4:1.0", {{"bInterfaceNumber", "00"}});

  for (const bool holders : {false, true}) {
    SCOPED_TRACE(holders ? "holders" : "strings only");
    const std::vector<AttachedDevice> found = LibusbFinder(sysfs).Find(holders);
    ASSERT_EQ(found.size(), 2u);
    // The one that opens tells its own strings.
    EXPECT_EQ(found[0].description, "USB <-> Serial");
    EXPECT_EQ(found[0].serial, "EMU00001");
    EXPECT_EQ(found[0].access, DeviceAccess::Available);
    EXPECT_EQ(found[1].bus, 1);
    EXPECT_EQ(found[1].address, 3);
    EXPECT_EQ(found[1].description, "FT232R USB UART");
    EXPECT_EQ(found[1].serial, "A5XK3RJT");
    EXPECT_EQ(found[1].access, DeviceAccess::NoPermission);
    EXPECT_EQ(found[1].error, LIBUSB_ERROR_ACCESS);
  }
  // Without its folder, nothing is made up: the others are at other places.
  std::filesystem::remove_all(sysfs / "1-4");
  const std::vector<AttachedDevice> found = LibusbFinder(sysfs).Find(false);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1].description, "");
  EXPECT_EQ(found[1].serial, "");
  EXPECT_EQ(found[1].access, DeviceAccess::NoPermission);
}

// Only a claim refused as busy says that another program holds the converter; a claim
// refused otherwise leaves it as one that may be opened, and the transfer tells what
// fails.
TEST_F(LibusbFinderTest, OnlyABusyClaimIsAConverterInUse) {
  const std::map<std::string, DeviceAccess> cases = {
      {"", DeviceAccess::Available}, {"busy", DeviceAccess::InUse}, {"unclaimable", DeviceAccess::Available}};
  for (const auto& [fault, access] : cases) {
    SCOPED_TRACE(fault);
    setenv("EMULATED_FTDI_FAULT", fault.c_str(), 1);
    const std::vector<AttachedDevice> found = LibusbFinder(sysfs).Find(true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].access, access);
    EXPECT_EQ(found[0].serial, "EMU00001");
  }
}

// What the window's watch says of the converter, from what one finder sees of the chip as it
// is plugged out and in (by a file) and from what a chip answers. The stand-in has no hotplug
// events: whoever watches looks again.
TEST_F(LibusbFinderTest, ThePresenceFollowsThePlugAndWhatTheChipAnswers) {
  const std::filesystem::path unplugged = dir.path() / "unplugged";
  setenv("EMULATED_FTDI_UNPLUGGED", unplugged.c_str(), 1);
  {
    LibusbFinder finder(sysfs);
    EXPECT_FALSE(finder.Watch([] {}));
    const DeviceFinder find = finder.Finder();
    EXPECT_EQ(PresenceFound(find, "USB <-> Serial"), Presence::Attached);
    std::ofstream(unplugged).put('x');
    EXPECT_EQ(PresenceFound(find, "USB <-> Serial"), Presence::Absent);
    std::filesystem::remove(unplugged);
    EXPECT_EQ(PresenceFound(find, "USB <-> Serial"), Presence::Attached);
    EXPECT_EQ(PresenceFound(find, "FT232R USB UART"), Presence::OtherDescription);
  }
  const std::map<std::string, Presence> cases = {{"absent", Presence::Absent}, {"refuse", Presence::NoPermission}};
  for (const auto& [fault, presence] : cases) {
    SCOPED_TRACE(fault);
    setenv("EMULATED_FTDI_FAULT", fault.c_str(), 1);
    EXPECT_EQ(PresenceFound(LibusbFinder(sysfs).Finder(), "USB <-> Serial"), presence);
  }
}

}  // namespace
