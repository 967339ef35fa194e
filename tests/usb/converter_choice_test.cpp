/*
 * Tests the pure choice of converters over lists of AttachedDevice records built with
 * Converter(serial[, description]). WithSerialNumber counts records with a given serial number,
 * WithDescription keeps those with a description in their order, and ConverterChoosable judges one
 * record against a list. ChooseConverters turns a ConverterRequest and an optional pointer to the
 * attached list into serial numbers to open, where "" means opening by description, or into a
 * refusal. The refusal carries the facts its message needs. Asked and Denied build the requests
 * and an unreadable record that the tables use.
 */
#include "converter_choice.h"

#include <gtest/gtest.h>

#include "attached_converter.h"

namespace {

// Two with one serial number cannot be told apart, nor can one without a serial number be
// opened by it; the description picks the converters in their order.
TEST(ConverterChoiceTest, OnlyASerialNumberOfItsOwnTellsAConverterApart) {
  // A1 appears twice, B2 has another description, "" has no serial number, and C3 is unique, so
  // each kind of record is present once.
  const std::vector<AttachedDevice> listed = {Converter("A1"), Converter("B2", "FT232R USB UART"), Converter("A1"),
                                              Converter(""), Converter("C3")};
  struct Case {
    size_t index;
    size_t with_serial;
    bool choosable;
  };
  // Index 0 and 2 count 2 and cannot be chosen; index 3 counts 1, because it is the only empty
  // serial, yet cannot be chosen without a serial number; 1 and 4 count 1 and can be chosen.
  const Case cases[] = {{0, 2, false}, {1, 1, true}, {2, 2, false}, {3, 1, false}, {4, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The count runs over the whole list, the record itself included, so a unique serial number
    // gives 1, not 0.
    EXPECT_EQ(WithSerialNumber(listed, listed[c.index].serial), c.with_serial);
    EXPECT_EQ(ConverterChoosable(listed[c.index], listed), c.choosable);
  }
  // A serial number that no record has counts zero rather than failing.
  EXPECT_EQ(WithSerialNumber(listed, "D4"), 0u);
  // Among those with the description B2 is gone, and A1 stays twice.
  const std::vector<AttachedDevice> matching = WithDescription(listed, "USB <-> Serial");
  std::vector<std::string> serials;
  for (const AttachedDevice& device : matching) serials.push_back(device.serial);
  // Filtering keeps the list's order and its duplicates, and the record without a serial number
  // stays if its description matches.
  EXPECT_EQ(serials, (std::vector<std::string>{"A1", "A1", "", "C3"}));
  // A converter is judged against the list it is given: B2 is absent from matching, so its serial
  // number counts 0 there and it cannot be chosen.
  EXPECT_FALSE(ConverterChoosable(listed[1], matching));
  EXPECT_TRUE(WithDescription(listed, "other").empty());
}

// With no description given, the default is filled in and the flag stays false, so the choice can
// tell a default from an explicit one; see "the default description is not held against a serial
// number".
ConverterRequest Asked(std::vector<std::string> serials = {}, bool all = false, const char* description = nullptr) {
  return {description ? description : "USB <-> Serial", description != nullptr, std::move(serials), all};
}

// A record with neither description nor serial number, which this user may not open.
AttachedDevice Denied() {
  AttachedDevice device = Converter("", "");
  device.access = DeviceAccess::NoPermission;
  return device;
}

// Which converters are chosen, or why not, with the facts a refusal's text needs.
TEST(ConverterChoiceTest, ChoosesOrRefusesWithAReason) {
  using K = ChoiceRefusalKind;
  // A1 and B2 have the default description and C3 another, so only two match the default.
  const std::vector<AttachedDevice> two = {Converter("A1"), Converter("B2"), Converter("C3", "FT232R USB UART")};
  struct Case {
    const char* what;
    ConverterRequest request;
    std::vector<AttachedDevice> attached;
    std::vector<std::string> chosen;  // "" opens by the description
    K kind = K::None;
    std::string serial = "";  // of SerialTwins, OtherDescription, NoSerialNumber's converter
    // These fields are checked only for refusals; twins counts the records that share the refused
    // serial number.
    size_t twins = 0;
    bool all = false;
    // These say whether naming a serial number, or asking for all, would settle the refusal.
    bool serial_would_do = false;
    bool all_would_do = false;
    // missed counts attached records that were passed over, such as Denied ones.
    size_t missed = 0;
  };
  // Example: "two with the description" finds A1 and B2, both unique, so the refusal is
  // SeveralWithDescription, both would_do flags are true, and matching holds 2.
  const Case cases[] = {
      {"one with the description", Asked(), {Converter("A1"), Converter("C3", "FT232R USB UART")}, {""}},
      {"none attached: the driver says so", Asked(), {}, {""}},
      {"two with the description, no choice", Asked(), two, {}, K::SeveralWithDescription, "", 0, false, true, true},
      {"two, one without a serial number: --serial only",
       Asked(), {Converter("A1"), Converter("")}, {}, K::SeveralWithDescription, "", 0, false, true, false},
      {"two with one serial number and no other: neither",
       Asked(), {Converter("A1"), Converter("A1")}, {}, K::SeveralWithDescription},
      {"a serial number that two have",
       Asked({"A1"}), {Converter("A1"), Converter("A1", "FT232R USB UART")}, {}, K::SerialTwins, "A1", 2},
      {"serial numbers in the order given, one not attached left to the driver",
       Asked({"B2", "Z9", "A1"}), two, {"B2", "Z9", "A1"}},
      {"serial number and description both match", Asked({"C3"}, false, "FT232R USB UART"), two, {"C3"}},
      {"the default description is not held against a serial number", Asked({"C3"}), two, {"C3"}},
      {"serial number and description do not match",
       Asked({"A1", "C3"}, false, "USB <-> Serial"), two, {}, K::OtherDescription, "C3"},
      {"all: every one with the description", Asked({}, true), two, {"A1", "B2"}},
      {"all with another description", Asked({}, true, "FT232R USB UART"), two, {"C3"}},
      {"all, none with the description", Asked({}, true, "Other"), two, {}, K::NoneWithDescription, "", 0, true},
      {"all, one without a serial number",
       Asked({}, true), {Converter("A1"), Converter("")}, {}, K::NoSerialNumber, "", 0, true, true},
      {"all, the only one, without a serial number", Asked({}, true), {Converter("")}, {""}},
      {"all, two without serial numbers and no other",
       Asked({}, true), {Converter(""), Converter("")}, {}, K::NoSerialNumber, "", 0, true},
      {"all, two with one serial number and another",
       Asked({}, true), {Converter("A1"), Converter("A1"), Converter("B2")}, {}, K::SerialTwins, "A1", 2, true, true},
      {"all, two with one serial number and no other",
       Asked({}, true), {Converter("A1"), Converter("A1")}, {}, K::SerialTwins, "A1", 2, true},
      {"all, one that may not be opened is left out",
       Asked({}, true), {Converter("A1"), Denied(), Converter("B2")}, {"A1", "B2"}, K::None, "", 0, false, false,
       false, 1},
      {"all, none that may be opened",
       Asked({}, true), {Denied()}, {}, K::NoneWithDescription, "", 0, true, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is passed by address; WithoutTheList covers nullptr.
    const ConverterChoice choice = ChooseConverters(c.request, &c.attached);
    EXPECT_EQ(choice.serials, c.chosen);
    EXPECT_EQ(choice.refusal.kind, c.kind);
    EXPECT_EQ(choice.refusal.all, c.all);
    EXPECT_EQ(choice.missed.size(), c.missed);
    // When nothing is refused, only serials, kind, all and missed are compared.
    if (c.kind == K::None) continue;
    EXPECT_EQ(choice.refusal.serial_would_do, c.serial_would_do);
    EXPECT_EQ(choice.refusal.all_would_do, c.all_would_do);
    EXPECT_EQ(choice.refusal.serial, c.serial);
    EXPECT_EQ(choice.refusal.twins, c.twins);
    // The converter's own description is filled only when it differs from the one asked for.
    EXPECT_EQ(choice.refusal.converter_description, c.kind == K::OtherDescription ? "FT232R USB UART" : "");
    EXPECT_EQ(choice.refusal.matching.size(), c.kind == K::SeveralWithDescription ? 2u : 0u);
  }
}

// Without the list the driver's open is left to say what is wrong; all cannot be done.
TEST(ConverterChoiceTest, WithoutTheList) {
  // Without a list, a plain request still opens by description, so a missing converter is reported
  // by the driver's open.
  EXPECT_EQ(ChooseConverters(Asked(), nullptr).serials, std::vector<std::string>{""});
  // A serial number given without a list passes through unchecked, whatever the description.
  EXPECT_EQ(ChooseConverters(Asked({"A1"}, false, "FT232R USB UART"), nullptr).serials,
            std::vector<std::string>{"A1"});
  // The third argument is the search's error text; asking for all needs the list, so the request
  // is refused and the text is kept.
  const ConverterChoice all = ChooseConverters(Asked({}, true), nullptr, "cannot search USB: x");
  EXPECT_TRUE(all.serials.empty());
  EXPECT_EQ(all.refusal.kind, ChoiceRefusalKind::SearchFailed);
  EXPECT_EQ(all.refusal.search_error, "cannot search USB: x");
}

}  // namespace
