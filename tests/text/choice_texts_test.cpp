// The refusals of the choice of converters from their records, in English and in Russian.
#include "choice_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "in_russian.h"

namespace {

// Builds a converter on bus 1 with the given serial number and address. All of them have the
// description the refusals are checked against. An empty serial shows up in the text as one
// without a serial number, named by its bus and address.
AttachedDevice Converter(const char* serial, int address) {
  AttachedDevice device;
  device.bus = 1;
  device.address = address;
  device.serial = serial;
  device.description = "USB <-> Serial";
  return device;
}

// Each refusal is rendered twice, first with no translation and then with the Russian table in
// force. The text for a converter that --all misses is checked last.
TEST(ChoiceTexts, EachRefusalInEnglishAndRussian) {
  ChoiceRefusal twins;
  twins.kind = ChoiceRefusalKind::SerialTwins;
  twins.all = true;
  // The newline in the serial number comes out as \x0a in both languages.
  twins.serial = "A\n1";
  twins.twins = 2;
  twins.serial_would_do = true;
  ChoiceRefusal several;
  several.kind = ChoiceRefusalKind::SeveralWithDescription;
  // Of the two matches, the one without a serial number is named by bus 1 and address 7 instead.
  several.matching = {Converter("A1", 2), Converter("", 7)};
  several.serial_would_do = true;
  ChoiceRefusal other;
  other.kind = ChoiceRefusalKind::OtherDescription;
  other.serial = "C3";
  other.converter_description = "FT232R USB UART";
  struct Case {
    ChoiceRefusal refusal;
    std::string english;
    std::string russian;
  };
  const Case cases[] = {
      {twins,
       "--all: 2 converters have the serial number A\\x0a1, so they cannot be told apart.\n"
       "Unplug all but one of them, or give the serial numbers of the others with --serial.",
       "--all: Преобразователей с серийным номером A\\x0a1: 2, поэтому их нельзя различить.\n"
       "Отключите все, кроме одного, или укажите серийные номера остальных с помощью --serial."},
      {several,
       "2 converters have the description \"USB <-> Serial\": A1, one without a serial number at bus 1 address 7.\n"
       "Choose one with --serial SERIAL.",
       "Преобразователей с описанием \"USB <-> Serial\": 2 (A1, один без серийного номера на шине 1 с адресом 7).\n"
       "Выберите один с помощью --serial НОМЕР."},
      {other,
       "The converter with the serial number C3 has the description \"FT232R USB UART\", not \"USB <-> Serial\".\n"
       "Give its serial number alone, or the description it has.",
       "У преобразователя с серийным номером C3 описание \"FT232R USB UART\", а не \"USB <-> Serial\".\n"
       "Укажите только его серийный номер или то описание, которое у него есть."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(ChoiceRefusalText(c.refusal, "USB <-> Serial"), c.english);
    // The translation lasts only until russian goes out of scope at the end of each pass, so the
    // next case's English check runs untranslated again.
    const InRussian russian;
    EXPECT_EQ(ChoiceRefusalText(c.refusal, "USB <-> Serial"), c.russian);
  }
  // A converter in use cannot be opened, so the text says its description is unknown and names the
  // converter by its location.
  AttachedDevice held;
  held.access = DeviceAccess::InUse;
  held.place = "0x1011";
  const std::string english = MissedConverterText(held, "USB <-> Serial");
  EXPECT_EQ(english,
            "--all: the converter at location 0x1011 gets nothing: it cannot be opened (in use), so whether it has "
            "the description \"USB <-> Serial\" is not known.\n'zagruzchik-send --list' shows it.");
  const InRussian russian;
  EXPECT_EQ(MissedConverterText(held, "USB <-> Serial"),
            "--all: преобразователь в точке подключения 0x1011 ничего не получит: его нельзя открыть (занят), поэтому "
            "неизвестно, есть ли у него описание \"USB <-> Serial\".\nЕго показывает «zagruzchik-send --list».");
}

}  // namespace
