// zagruzchik-send on Linux: the converters as libusb finds them.
#include "converter_finder.h"
#include "send_main.h"

int main(int argc, char** argv) {
  SendEnvironment environment;
  environment.closed_streams = ProtectStandardStreams();
  environment.find_devices = [](bool holders) { return PlatformConverterFinder()->Find(holders); };
  return SendMain(argc, argv, environment);
}
