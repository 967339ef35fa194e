// The FTDI converters on USB as --list shows them, whether this user may open them, and
// what to do when the one wanted is missing or out of reach.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "attached_device.h"

// A JSON string of text, which is valid UTF-8 (as Printable gives it); a control character
// in it is escaped.
std::string JsonString(const std::string& text);
// A USB string in the form --list prints and --serial and --description take back; null
// when the device did not give it.
std::string JsonUsbString(const std::string& text);
// A number the finder did not tell (0) is null.
std::string JsonNumber(int number);
// Where a device is plugged in, as --list's JSON says it: "bus": 1, "address": 3, "location": null.
std::string JsonPlaceFields(const AttachedDevice& device);

// The refusal of a description or serial number that the driver's buffer cannot take
// (buffer: its size, with the terminating zero), or "" when it fits. what: "description",
// "serial number A5XK3RJT".
std::string TooLongToGive(const std::string& what, const std::string& text, uint32_t buffer);

// The listing as --list prints it, with advice for the description the program would open.
std::string DescribeDevices(const std::vector<AttachedDevice>& devices, const std::string& description);

// The listing as --list --format=json prints it: an array with one object per device,
// {"description", "serial" (each in the form PrintableUsbString gives, which --description
// and --serial take back; null when the device did not give it), "bus", "address" (numbers),
// "location" (where no bus and address are told: the vendor driver's location ID, "0x1011"),
// "vendor_id", "product_id" ("0403"; each null when the finder does not tell it), "access"
// ("available", "in-use", "no-permission", "unplugged", "error")}, valid UTF-8 whatever the
// device's strings hold.
std::string DevicesJson(const std::vector<AttachedDevice>& devices);
