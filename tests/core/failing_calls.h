// Makes the core's next read() or close() fail with a chosen errno (the test program is
// linked with --wrap=read,--wrap=close, so only calls from the program's own code and the
// core pass through here).
#pragma once

namespace failing_calls {

// The next read() fails with error once; 0 disarms.
void FailNextRead(int error);
// The next close() closes the descriptor, then reports error once; 0 disarms.
void FailNextClose(int error);

}  // namespace failing_calls
