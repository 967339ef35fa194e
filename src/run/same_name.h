// The same-name rule of a plan: the device knows a file by the eight-byte name field it is
// announced under, so files whose fields are equal would get the same name there.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Groups of files (two or more each, in the order of their first member) whose names, the
// texts they are announced under, give the same eight-byte name field on the device.
std::vector<std::vector<size_t>> SameNameFields(const std::vector<std::u16string>& names);
