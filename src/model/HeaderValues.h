// Header values: the named values of the basic header, application header,
// user header and trailer blocks, cut from their texts by position (block text
// counted from 0 at its opening brace) or found as the tag patterns
// ".*[{]<tag>:([^}]{0,})[}].*" find them (the last occurrence of a tag on the
// first line holding one wins), by a plain scan.
//
// An empty block gives an empty record; a value beyond the end of the block
// is empty. Nothing fails.
#pragma once

#include <string>
#include <string_view>

#include "model/HeaderRecords.h"

BasicHeaderRecord ExtractBasicHeaderValues(std::string_view block);
// Input values unless position 3 is "O", output values unless it is "I".
ApplicationHeaderRecord ExtractApplicationHeaderValues(std::string_view block);
// Tags 103, 108, 113, 115 and 119.
UserHeaderRecord ExtractUserHeaderValues(std::string_view block);
// One tag of a header block, found as above ("" when it is not there).
std::string ExtractHeaderTag(std::string_view block, std::string_view tag);
// CHK, MAC, TNG, PDE, SYS, PDM, DLM, PAC, MRF.
TrailerRecord ExtractTrailerValues(std::string_view block);
