#include "queued_writes.h"

#include <windows.h>

// FT_Write returns once the chip has taken the bytes: nothing is queued on the way.
WrittenState WaitWritten(FT_HANDLE) { return {}; }

// The six calls cannot ask the chip whether its transmitter is empty: wait the time the
// largest buffer of the supported chips (4 KiB of an FT2232H/FT4232H channel) takes at
// 921,600 baud, 10 bits a byte: 44.4 ms.
void LetTheChipEmpty() { Sleep(45); }
