// Whether a converter with the description the transfer opens is attached, from what a
// finder found: what the window's status area and its boxes say about the converter.
#pragma once

#include <string_view>
#include <vector>

#include "attached_device.h"

enum class Presence {
  Unknown,           // not looked yet, or USB cannot be searched: nothing is said
  Absent,            // no FTDI converter
  OtherDescription,  // FTDI converters, none with the description
  NoPermission,      // an FTDI converter that this user may not open (its description may be unknown)
  Attached,
};

// converters: the FTDI converters attached, as a finder gives them.
Presence PresenceOf(const std::vector<AttachedDevice>& converters, std::string_view description);

// PresenceOf what find gives without asking who holds them; Unknown when it throws
// std::runtime_error (USB cannot be searched) or there is no finder.
Presence PresenceFound(const DeviceFinder& find, std::string_view description);
