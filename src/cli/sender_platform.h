// What zagruzchik-send is on the platform it was built for: what it can do and the words its
// texts use there. Defined in posix/ and win32/.
#pragma once

#include "error_hints.h"

struct SenderPlatform {
  // The driver has diagnostics to show (--verbose): libftdi1 has, the vendor's library not.
  bool shows_driver_diagnostics;
  HintAudience hint_audience;
  // --list's help: what the listing tells of each converter there.
  const char* list_help;
  // The end of --help's first paragraph of the footer: several converters, the progress
  // line and stopping, as the platform has them.
  const char* footer_tail;
  // The exit status table's lines for 129 and 130.
  const char* stop_statuses;
};

extern const SenderPlatform kSenderPlatform;
