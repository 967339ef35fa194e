// The command line's texts of its choice of converters: why a choice is refused, with what to
// do, and what is said of a converter --all leaves out.
#pragma once

#include <string>

#include "attached_device.h"
#include "converter_choice.h"

// The refusal, lines apart by "\n"; description: the one asked for.
std::string ChoiceRefusalText(const ChoiceRefusal& refusal, const std::string& description);

// "the converter at bus 1 address 3": a converter --all leaves out, by where it is.
std::string MissedConverterName(const AttachedDevice& converter);

// Why a converter --all leaves out gets nothing, with what to do; lines apart by "\n".
std::string MissedConverterText(const AttachedDevice& converter, const std::string& description);

// Whether the converter may be opened, in a word or two: "in use", "no permission".
std::string AccessText(const AttachedDevice& converter);
