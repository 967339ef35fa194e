/*
 * Asks the device tree for converters with the transfer's device description.
 */
#include "converter_presence.h"

#include "device_tree.h"
#include "transfer.h"

Presence ConverterPresence() { return PresenceFound(DeviceTreeConverters, kDeviceDescription); }
