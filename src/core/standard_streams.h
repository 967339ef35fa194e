// Standard input, output and error made safe at start-up. A program started with one of
// them closed would get that descriptor for the next file it opens, and its own messages
// (or a library's) would be written into that file. Each one closed is opened again on
// nothing (/dev/null, NUL), and the caller learns which ones were closed.
#pragma once

struct ClosedStandardStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Call first thing in main, before anything opens a file.
ClosedStandardStreams ProtectStandardStreams();
