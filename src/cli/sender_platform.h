// What zagruzchik-send is on the platform it was built for: what it can do and the words its
// texts use there. Defined in posix/ and win32/.
#pragma once

#include "error_hints.h"

struct SenderPlatform {
  // Converters can be listed (--list, --format, --all) and the driver's diagnostics shown
  // (--verbose); several converters get the files at once. Windows' vendor library can
  // do neither, and opens a converter by its serial number or its description, not both.
  bool lists_converters;
  HintAudience hint_audience;
  // The end of --help's first paragraph of the footer: several converters, the progress
  // line and stopping, as the platform has them.
  const char* footer_tail;
  // The exit status table's lines for 129 and 130.
  const char* stop_statuses;
};

extern const SenderPlatform kSenderPlatform;
