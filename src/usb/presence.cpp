/*
 * Sorts the finder's converters into one Presence for a description. One that opens and has the
 * description wins over one that cannot be opened, which wins over the rest; an empty list is
 * Absent.
 */
#include "presence.h"

#include <stdexcept>

Presence PresenceOf(const std::vector<AttachedDevice>& converters, std::string_view description) {
  bool attached = false;
  bool denied = false;
  for (const AttachedDevice& converter : converters) {
    // Any access other than these two counts as not opened.
    const bool opened = converter.access == DeviceAccess::Available || converter.access == DeviceAccess::InUse;
    attached |= opened && converter.description == description;
    // One that cannot be opened counts when it has the description, or when none can be read.
    denied |= !opened && (converter.description.empty() || converter.description == description);
  }
  if (attached) return Presence::Attached;
  // Example: an InUse converter "A" and one that cannot be opened with no description, asked for
  // "B": attached stays false, denied turns true, so NoPermission.
  if (denied) return Presence::NoPermission;
  return converters.empty() ? Presence::Absent : Presence::OtherDescription;
}

Presence PresenceFound(const DeviceFinder& find, std::string_view description) {
  if (!find) return Presence::Unknown;
  try {
    return PresenceOf(find(false), description);
  } catch (const std::runtime_error&) {
    return Presence::Unknown;
  }
}
