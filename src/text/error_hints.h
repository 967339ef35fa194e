// What to do after a device error, keyed on the driver's status: the one source of the
// hints of both command lines and both windows' boxes. Through Tr: the windows show them in
// the user's language, the command lines in English.
#pragma once

#include <string>

#include "ftd2xx_calls.h"
#include "presence.h"

// Who reads the hint: what each can do differs (only zagruzchik-send on Linux has --list).
enum class HintAudience { LinuxCommandLine, WindowsCommandLine, LinuxWindow, WindowsWindow };

// One paragraph, or "" when there is nothing to add to the box's own text. by_serial: the
// converter was to be opened by its serial number (the command lines' --serial).
std::string DeviceErrorHint(FT_STATUS status, HintAudience audience, bool by_serial = false);

// What the system's device list says about the converter, for a box about a device that
// was not found; "" when that adds nothing (attached by now, or not known).
std::string PresenceReason(Presence presence);

// What the system's device list says about the converter after a failure with status:
// for one not found PresenceReason, for one not opened whether this user may open it; ""
// for other statuses.
std::string DeviceBoxReason(FT_STATUS status, Presence presence);

// The box's text: the design's text first and unchanged, then the hint and the system's
// reason, each a paragraph of its own.
std::string DeviceBoxText(const std::string& text, FT_STATUS status, HintAudience audience, const std::string& reason);
