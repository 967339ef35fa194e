// zagruzchik-send on Linux: the converters as libusb finds them, the driver's diagnostics
// for --verbose.
#include "ftd2xx_libftdi.h"
#include "converter_finder.h"
#include "send_main.h"

int main(int argc, char** argv) {
  SendEnvironment environment;
  environment.closed_streams = ProtectStandardStreams();
  environment.find_devices = [](bool holders) { return PlatformConverterFinder()->Find(holders); };
  environment.route_diagnostics = SetDriverDiagnosticsSink;
  return SendMain(argc, argv, environment);
}
