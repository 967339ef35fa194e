/*
 * Passes the handle on to the Linux driver's own take call.
 */
#include "driver_diagnostics.h"

std::vector<std::string> TakeDriverDiagnostics(FT_HANDLE handle) { return FTL_TakeDiagnostics(handle); }
