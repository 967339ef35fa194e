/*
 * Gives the run window's title, its column headings and the chooser's All button, each a fixed
 * text passed through Tr under its context.
 */
#include "run_window_texts.h"

#include "translation.h"

std::string RunWindowTitle() { return Tr("Run", "Upload to several converters"); }
std::string RunConverterHeading() { return Tr("Run", "Converter"); }
std::string RunPlaceHeading() { return Tr("Run", "Plugged in"); }
std::string RunFileHeading() { return Tr("Run", "File"); }
std::string RunProgressHeading() { return Tr("Run", "Progress"); }
std::string RunStateHeading() { return Tr("Run", "State"); }

std::string ConverterChooserAll() { return Tr("Chooser", "All"); }
