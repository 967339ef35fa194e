// The progress line's figures and the device listing's advice.
#include <gtest/gtest.h>

#include "device_list.h"
#include "progress_line.h"

namespace {

// Each case must contain its fragment and stay strictly under the column count. For example, 1 MiB
// of 4 MiB in 10 s is 1048576 / 10 / 1024 = 102.4 KiB/s, and the 3 MiB left at that rate takes 30
// s, shown as 0:30.
TEST(ProgressText, FiguresAndWidth) {
  struct Case {
    uint64_t sent, total;
    double seconds;
    int columns;
    const char* part;
  };
  // In the fifth case 92160 B/s is 90.0 KiB/s, and 92160 * 3999 bytes are left, so 3999 s remain,
  // shown as 1:06:39.
  const Case cases[] = {
      {1 << 20, 4 << 20, 10.0, 80, "]  25%  1.0 of 4.0 MiB  102.4 KiB/s  0:30 left"},
      {4 << 20, 4 << 20, 45.5, 80, "] 100%  4.0 of 4.0 MiB  90.0 KiB/s  0:00 left"},
      {300, 300, 0.01, 80, "] 100%  300 of 300 B"},  // too quick for a rate
      {0, 0, 0.5, 80, "] 100%  0 of 0 B"},
      {92160, 92160 * 4000, 1.0, 80, "90.0 KiB/s  1:06:39 left"},
      {1 << 20, 4 << 20, 10.0, 40, " 25%  1.0 of 4.0 MiB  102.4 KiB/s  0:"},  // no room for a bar
      {1, 4 << 20, 1000.0, 60, "[......."},                                   // years left, cut at the edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const std::string line = progress_text::Line(c.sent, c.total, c.seconds, c.columns);
    EXPECT_NE(line.find(c.part), std::string::npos) << line;
    // Strictly less: the line leaves the last column free.
    EXPECT_LT(line.size(), static_cast<size_t>(c.columns));
  }
  // Digits are grouped by three from the right; 999 has no group to separate.
  EXPECT_EQ(progress_text::WithThousands(4012345), "4,012,345");
  EXPECT_EQ(progress_text::WithThousands(999), "999");
}

// Bus 1, address 7 and 0403:6001 give the listing's "001 007   0403:6001" column; a device that
// may not be opened gets an empty serial number and NoPermission.
AttachedDevice Device(const char* description, bool may_open) {
  AttachedDevice device;
  device.bus = 1;
  device.address = 7;
  device.vendor_id = 0x0403;
  device.product_id = 0x6001;
  device.description = description;
  device.serial = may_open ? "A5XK3RJT" : "";
  device.access = may_open ? DeviceAccess::Available : DeviceAccess::NoPermission;
  return device;
}

// An openable converter with the common description and its own serial number, marked as held by
// another program.
AttachedDevice Held(const char* serial) {
  AttachedDevice device = Device("USB <-> Serial", true);
  device.serial = serial;
  device.access = DeviceAccess::InUse;
  return device;
}

TEST(DeviceListing, SaysWhatToDo) {
  struct Case {
    const char* what;
    std::vector<AttachedDevice> devices;
    std::vector<const char*> present;
    std::vector<const char*> absent;
    std::string wanted = "USB <-> Serial";  // the description given
  };
  const std::string fifty(50, 'L');  // one more than the driver takes
  // Every fragment in present must occur in the listing and none in absent; wanted is the
  // description the listing is made for.
  const Case cases[] = {
      {"none", {}, {"No FTDI device is attached."}, {"Bus"}},
      {"the one used",
       {Device("USB <-> Serial", true)},
       {"001 007   0403:6001  \"USB <-> Serial\"  A5XK3RJT  may be opened  <- used\n"},
       {"udev", "--description"}},
      {"another description",
       {Device("FT232R USB UART", true)},
       {"No device has the description \"USB <-> Serial\"", "--description"},
       {"<- used", "udev"}},
      {"no permission, description read by the kernel",
       {Device("USB <-> Serial", false)},
       {"no permission  <- used", "is attached but cannot be opened", "udev rule", "plug it in again"},
       {"--description"}},
      {"held by another program",
       {Held("A5XK3RJT")},
       {"  A5XK3RJT  in use  <- used\n", "is held by another program", "end that program, then send again"},
       {"udev", "--serial"}},
      {"two with the description",
       {Device("USB <-> Serial", true), Held("FT9Z1Q0B")},
       {"A5XK3RJT  may be opened\n", "FT9Z1Q0B  in use\n",
        "2 converters have the description \"USB <-> Serial\": choose one with --serial SERIAL,\nor send to each of "
        "them at once with --all.\n"},
       {"<- used"}},
      {"two with the same serial number, and one of its own",
       {Held("A5XK3RJT"), Device("USB <-> Serial", true), Held("FT9Z1Q0B")},
       {"3 converters have the description \"USB <-> Serial\"; 2 of them cannot be told apart (no serial number,\n"
        "or the same as another's): unplug all but one of them, or choose\none of the others with --serial SERIAL.\n"},
       {"--all", "<- used"}},
      {"two with the same serial number alone",
       {Held("A5XK3RJT"), Device("USB <-> Serial", true)},
       {"unplug all but one of them.\n"},
       {"--all", "--serial", "<- used"}},
      {"no permission, description unknown",
       {Device("", false)},
       {"001 007   0403:6001  ?", "marked \"no permission\" may have it", "udev rule"},
       {"<- used"}},
      {"the description given is longer than the driver takes",
       {Device(fifty.c_str(), true)},
       {"The description is 50 characters long; the driver takes at most 49, so no converter can be opened by "
        "it.\nGive the converter's serial number with --serial instead.\n"},
       {"<- used", "--description"},
       fifty},
      {"another description, longer than the driver takes",
       {Device(fifty.c_str(), true)},
       {"No device has the description \"USB <-> Serial\"",
        "A description longer than 49 characters cannot be given: choose that converter with --serial SERIAL.\n"},
       {"<- used", "give its description with --description"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole listing, rows and advice, comes back as one string, so the fragments are checked
    // with plain searches.
    const std::string text = DescribeDevices(c.devices, c.wanted);
    for (const char* part : c.present) EXPECT_NE(text.find(part), std::string::npos) << text;
    for (const char* part : c.absent) EXPECT_EQ(text.find(part), std::string::npos) << text;
  }
}

}  // namespace
