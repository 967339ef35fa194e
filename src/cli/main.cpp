/*
 * Fills the send environment with guarded standard streams, a device finder and a diagnostics
 * sink, then runs SendMain.
 */
#include "ftd2xx_libftdi.h"
#include "ftdi_devices.h"
#include "send_main.h"

int main(int argc, char** argv) {
  SendEnvironment environment;
  environment.closed_streams = ProtectStandardStreams();
  environment.find_devices = FindFtdiDevices;
  environment.route_diagnostics = SetDriverDiagnosticsSink;
  return SendMain(argc, argv, environment);
}
