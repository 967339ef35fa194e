// The texts of the run's window, where a run to several converters shows a row per
// converter, and of the chooser's button that chooses every converter. UTF-8, through Tr.
#pragma once

#include <string>

std::string RunWindowTitle();
// The headings of the row's columns.
std::string RunConverterHeading();
std::string RunPlaceHeading();
std::string RunFileHeading();
std::string RunProgressHeading();
// What it is doing (the figures), then what became of it.
std::string RunStateHeading();

// The chooser's button that chooses every converter that may be chosen.
std::string ConverterChooserAll();
