// Makes the program's read() or close() fail with a chosen errno (a test program linked
// with failing_calls gets --wrap=read,--wrap=close, so only calls from the program's own
// code and the core pass through here).
#pragma once

#include <cstdint>
#include <filesystem>

namespace failing_calls {

// The next read() fails with error once; 0 disarms.
void FailNextRead(int error);
// The next close() closes the descriptor, then reports error once; 0 disarms.
void FailNextClose(int error);

// While alive, reads of file (whichever descriptor it is open on) end at offset: a read
// that would pass it stops there, one that starts there fails with error, as a disk whose
// sector at offset cannot be read.
class FailingReads {
 public:
  FailingReads(const std::filesystem::path& file, int64_t offset, int error);
  ~FailingReads();
  FailingReads(const FailingReads&) = delete;
  FailingReads& operator=(const FailingReads&) = delete;
};

}  // namespace failing_calls
