// The rules of choosing among attached converters, one copy for the windows and
// zagruzchik-send: a converter is opened by its description or by its serial number, and two
// with the same serial number cannot be told apart, since opening by it might reach either.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "attached_device.h"

// The converters among listed that have the description, in their order.
std::vector<AttachedDevice> WithDescription(const std::vector<AttachedDevice>& listed, std::string_view description);

// How many of the converters listed have the serial number.
size_t WithSerialNumber(const std::vector<AttachedDevice>& listed, std::string_view serial);

// A converter can be chosen: it has a serial number of its own among those listed.
bool ConverterChoosable(const AttachedDevice& converter, const std::vector<AttachedDevice>& listed);

// What a run is to send to: the converter with the description, the ones with the serial
// numbers (in their order), or all: every one with the description.
struct ConverterRequest {
  std::string description;
  bool description_given = false;  // --serial holds a given description against the converter
  std::vector<std::string> serials;
  bool all = false;
};

enum class ChoiceRefusalKind {
  None,
  SearchFailed,        // all: the converters could not be listed (search_error)
  NoneWithDescription,  // all: no attached converter has the description
  SeveralWithDescription,  // several have the description and none was asked for (matching)
  SerialTwins,         // twins converters have the serial number serial
  NoSerialNumber,      // all: converter has no serial number, so it cannot be opened on its own
  OtherDescription,    // the converter with serial has the description converter_description
};

struct ChoiceRefusal {
  ChoiceRefusalKind kind = ChoiceRefusalKind::None;
  bool all = false;                       // the refusal of all
  std::string serial;                     // SerialTwins, OtherDescription
  size_t twins = 0;                       // SerialTwins
  std::string converter_description;      // OtherDescription
  AttachedDevice converter;               // NoSerialNumber
  std::vector<AttachedDevice> matching;   // SeveralWithDescription: those with the description
  bool serial_would_do = false;           // one of them has a serial number of its own
  bool all_would_do = false;              // each of them could be opened on its own
  std::string search_error;               // SearchFailed: the finder's reason
};

struct ConverterChoice {
  std::vector<std::string> serials;     // chosen, opened by these; "": by the description. Empty when refused
  ChoiceRefusal refusal;
  std::vector<AttachedDevice> missed;   // all: those whose description could not be read, since
                                        // they may not be opened; they get nothing
};

// The choice among attached, the converters as the finder listed them; nullptr where they are
// not known (no list on the platform, or the search failed with search_error). A converter
// that is not found is left to the driver, which says so; all needs the list.
ConverterChoice ChooseConverters(const ConverterRequest& request, const std::vector<AttachedDevice>* attached,
                                 const std::string& search_error = "");
