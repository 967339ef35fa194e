// What the finder's records say about the converter the transfer opens, and the one list of
// FTDI's product IDs held against the udev rule that gives access to them.
#include "presence.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "ftdi_ids.h"

namespace {

// An FTDI record with product ID 0x6001, the given description and access, and no serial number.
AttachedDevice Converter(const char* description, DeviceAccess access = DeviceAccess::Available) {
  AttachedDevice converter;
  converter.vendor_id = kFtdiVendorId;
  converter.product_id = 0x6001;
  converter.description = description;
  converter.access = access;
  return converter;
}

TEST(Presence, FromTheConvertersAttached) {
  struct Case {
    const char* what;
    std::vector<AttachedDevice> converters;
    Presence presence;
  };
  // InUse still counts as Attached, and NoPermission with the description asked for, or with none
  // readable, gives NoPermission. NoPermission with another readable description gives
  // OtherDescription, and a match that may be opened outweighs an unreadable neighbour.
  const Case cases[] = {
      {"none", {}, Presence::Absent},
      {"another description", {Converter("FT232R USB UART")}, Presence::OtherDescription},
      {"the one", {Converter("FT232R USB UART"), Converter("USB <-> Serial")}, Presence::Attached},
      {"held by another program, but there", {Converter("USB <-> Serial", DeviceAccess::InUse)}, Presence::Attached},
      {"this user may not open it", {Converter("USB <-> Serial", DeviceAccess::NoPermission)}, Presence::NoPermission},
      {"one whose description cannot be read",
       {Converter("FT232R USB UART"), Converter("", DeviceAccess::NoPermission)},
       Presence::NoPermission},
      {"one that may not be opened, of another description",
       {Converter("FT232R USB UART", DeviceAccess::NoPermission)},
       Presence::OtherDescription},
      {"the one beside one that may not be opened",
       {Converter("", DeviceAccess::Error), Converter("USB <-> Serial")},
       Presence::Attached},
  };
  for (const Case& c : cases) EXPECT_EQ(PresenceOf(c.converters, "USB <-> Serial"), c.presence) << c.what;
  // A finder that throws leaves the presence Unknown instead of passing the exception on.
  EXPECT_EQ(PresenceFound([](bool) -> std::vector<AttachedDevice> { throw std::runtime_error("cannot search USB"); },
                          "USB <-> Serial"),
            Presence::Unknown);
  // An empty finder also gives Unknown.
  EXPECT_EQ(PresenceFound(DeviceFinder(), "USB <-> Serial"), Presence::Unknown);
}

// The rule's ATTR{idVendor} and its ATTR{idProduct} alternatives are the list's.
TEST(FtdiIds, TheUdevRuleGivesAccessToTheSameConverters) {
  // The rule file's path is a macro set at build time.
  std::ifstream in(ZAGRUZCHIK_UDEV_RULE);
  ASSERT_TRUE(in) << ZAGRUZCHIK_UDEV_RULE;
  std::stringstream rules;
  rules << in.rdbuf();
  const std::string text = rules.str();
  std::smatch vendor, products;
  // The vendor is the first ATTR{idVendor} value of four lowercase hex digits.
  ASSERT_TRUE(std::regex_search(text, vendor, std::regex(R"re(ATTR\{idVendor\}=="([0-9a-f]{4})")re")));
  // The product value is a list of hex IDs joined by '|'.
  ASSERT_TRUE(std::regex_search(text, products, std::regex(R"re(ATTR\{idProduct\}=="([0-9a-f|]+)")re")));
  EXPECT_EQ(std::stoi(vendor[1], nullptr, 16), kFtdiVendorId);
  std::set<int> in_rule;
  std::stringstream alternatives(products[1]);
  // For example "6001|6015" gives {0x6001, 0x6015}.
  for (std::string id; std::getline(alternatives, id, '|');) in_rule.insert(std::stoi(id, nullptr, 16));
  // Sets ignore order and duplicates, so only membership must agree.
  EXPECT_EQ(in_rule, std::set<int>(kFtdiProductIds.begin(), kFtdiProductIds.end()));
}

}  // namespace
