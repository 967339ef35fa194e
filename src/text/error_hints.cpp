/*
 * Turns a failed driver status into advice for whoever reads it. DeviceErrorHint picks a paragraph
 * by status and audience; it has text only for FT_DEVICE_NOT_FOUND and FT_DEVICE_NOT_OPENED and
 * returns "" for any other status. PresenceReason and DeviceBoxReason turn what the system's
 * device list says into a lowercase clause without a full stop. DeviceBoxText joins the box's own
 * text, the hint and that clause as separate paragraphs, so the caller works out the reason first
 * and passes it in.
 */
#include "error_hints.h"

#include "translation.h"

std::string DeviceErrorHint(FT_STATUS status, HintAudience audience, bool by_serial) {
  // Checked before the general not-found case, so opening by serial number gets its own hint; only
  // the two command lines are pointed at --list.
  if (status == FT_DEVICE_NOT_FOUND && by_serial) {
    const std::string first = Tr("Hint", "Is the converter with that serial number plugged in and switched on?");
    if (audience != HintAudience::LinuxCommandLine && audience != HintAudience::WindowsCommandLine) return first;
    return first + " " + Tr("Hint", "'zagruzchik-send --list' shows the serial numbers of those attached.");
  }
  if (status == FT_DEVICE_NOT_FOUND) {
    const std::string first = Tr("Hint", "Is the device plugged in and switched on?");
    // Each audience gets a different second sentence: the command lines can name another
    // description, while the windows only ever use the fixed one.
    switch (audience) {
      case HintAudience::LinuxCommandLine:
      case HintAudience::WindowsCommandLine:
        return first + " " +
               Tr("Hint", "If its converter has another USB description, 'zagruzchik-send --list' shows it; give that "
                          "one with --description.");
      case HintAudience::LinuxWindow:
        return first + " " +
               Tr("Hint", "Only a converter with the USB description \"USB <-> Serial\" is used; 'zagruzchik-send "
                          "--list' in a terminal shows the descriptions of those attached.");
      case HintAudience::WindowsWindow:
        return first + " " +
               Tr("Hint", "Only a converter with the USB description \"USB <-> Serial\" is used, through FTDI's "
                          "driver: install it if Windows lists the converter without it.");
    }
  }
  if (status == FT_DEVICE_NOT_OPENED) {
    if (audience == HintAudience::WindowsCommandLine) {
      return Tr("Hint", "The device is there but could not be opened: another program may hold it. End that program, "
                        "then send again.");
    }
    if (audience == HintAudience::WindowsWindow) {
      return Tr("Hint", "The device is there but could not be opened: another program holds it. Close it (a "
                        "terminal on the converter's COM port, another copy of this one) and press Transmit again.");
    }
    // Only the two Linux audiences reach here, so the permission cause and the udev rule are
    // named.
    const std::string why = Tr("Hint", "The device is there but could not be opened: this user may lack the "
                                       "permission (install the udev rule, see the README, then plug the device in "
                                       "again), or another program holds it.");
    if (audience == HintAudience::LinuxCommandLine) return why + " " + Tr("Hint", "'zagruzchik-send --list' shows which.");
    return why + " " + Tr("Hint", "Close the other program (a terminal on /dev/ttyUSB0, another copy of this one) and "
                                  "press Transmit again.");
  }
  return "";
}

std::string PresenceReason(Presence presence) {
  switch (presence) {
    case Presence::Absent: return Tr("Hint", "no FTDI converter is attached");
    case Presence::OtherDescription: return Tr("Hint", "the FTDI converters attached have other descriptions");
    case Presence::NoPermission:
      return Tr("Hint", "an FTDI converter is attached, but this user may not open it to read its description");
    case Presence::Unknown:
    case Presence::Attached: break;
  }
  return "";
}

std::string DeviceBoxReason(FT_STATUS status, Presence presence) {
  // For a device not found, the presence clause is the whole reason; statuses other than not found
  // and not opened have none.
  if (status == FT_DEVICE_NOT_FOUND) return PresenceReason(presence);
  if (status != FT_DEVICE_NOT_OPENED) return "";
  if (presence == Presence::NoPermission) return Tr("Hint", "this user may not open the converter (no permission)");
  if (presence == Presence::Attached)
    return Tr("Hint", "this user may open the converter, so another program probably holds it");
  // Absent, OtherDescription and Unknown fall through to the not-found clauses, and Unknown gives
  // "".
  return PresenceReason(presence);
}

std::string DeviceBoxText(const std::string& text, FT_STATUS status, HintAudience audience, const std::string& reason) {
  std::string box = text;
  // Called without by_serial, so a box always gets the general not-found hint.
  const std::string hint = DeviceErrorHint(status, audience);
  if (!hint.empty()) box += "\n\n" + hint;
  // The reason is framed by "The system reports: %1.", so the clause carries no capital or full
  // stop of its own.
  if (!reason.empty()) box += "\n\n" + Fill(Tr("Hint", "The system reports: %1."), {reason});
  return box;
}
