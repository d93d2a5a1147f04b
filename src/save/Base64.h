// The standard base64 coder ("=" padding, no line breaks) that keeps protected names
// and values out of plain sight in memory.
#pragma once

#include <string>

std::string base64_encode(const unsigned char* bytes, unsigned int len);
// Reads up to the first "=", the first character outside the alphabet or the end. A
// last group of two or three characters gives one or two bytes; a single one gives none.
std::string base64_decode(const std::string& text);
