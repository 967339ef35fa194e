// zagruzchik-send.exe: the arguments as Windows gives them (UTF-16), in UTF-8 for the rest;
// the converters as FTDI's driver lists them.
#include <windows.h>

#include <string>
#include <vector>

#include "console.h"
#include "converter_finder.h"
#include "send_main.h"
#include "wide_text.h"

// The C runtime expands wildcards in the arguments (*.mp3), which the command prompt
// leaves to the program.
extern "C" {
int _dowildcard = -1;
}

int wmain(int argc, wchar_t** argv) {
  SendEnvironment environment;
  environment.closed_streams = ProtectStandardStreams();
  environment.find_devices = [](bool holders) { return PlatformConverterFinder()->Find(holders); };
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Utf8Text(argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& arg : args) pointers.push_back(arg.c_str());
  pointers.push_back(nullptr);
  // The vendor's library gives no diagnostics.
  return SendMain(argc, pointers.data(), environment);
}
