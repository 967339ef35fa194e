#include "converter_choice.h"

#include <gtest/gtest.h>

namespace {

AttachedDevice Converter(const char* serial, const char* description = "USB <-> Serial") {
  AttachedDevice device;
  device.serial = serial;
  device.description = description;
  return device;
}

// Two with one serial number cannot be told apart, nor can one without a serial number be
// opened by it; the description picks the converters in their order.
TEST(ConverterChoiceTest, OnlyASerialNumberOfItsOwnTellsAConverterApart) {
  const std::vector<AttachedDevice> listed = {Converter("A1"), Converter("B2", "FT232R USB UART"), Converter("A1"),
                                              Converter(""), Converter("C3")};
  struct Case {
    size_t index;
    size_t with_serial;
    bool choosable;
  };
  const Case cases[] = {{0, 2, false}, {1, 1, true}, {2, 2, false}, {3, 1, false}, {4, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(WithSerialNumber(listed, listed[c.index].serial), c.with_serial);
    EXPECT_EQ(ConverterChoosable(listed[c.index], listed), c.choosable);
  }
  EXPECT_EQ(WithSerialNumber(listed, "D4"), 0u);
  // Among those with the description B2 is gone, and A1 stays twice.
  const std::vector<AttachedDevice> matching = WithDescription(listed, "USB <-> Serial");
  std::vector<std::string> serials;
  for (const AttachedDevice& device : matching) serials.push_back(device.serial);
  EXPECT_EQ(serials, (std::vector<std::string>{"A1", "A1", "", "C3"}));
  EXPECT_FALSE(ConverterChoosable(listed[1], matching));
  EXPECT_TRUE(WithDescription(listed, "other").empty());
}

}  // namespace
