#include "driver_diagnostics.h"

// The vendor's library gives its status only.
std::vector<std::string> TakeDriverDiagnostics(FT_HANDLE) { return {}; }
