// Header block texts made back from header values, for messages loaded from a
// message or import document: a parsed message keeps no header values of its
// own but cuts them from its block texts (model/HeaderValues.h), so the loader
// gives it block texts that cut back to exactly the values read.
//
// Values cut from a real block always compose back to a text that cuts to the
// same values. Values no block could give (a short value followed by a set
// one, a tag value holding "}") compose to the nearest text: positions left
// open are blanks, and the values cut from it may differ. All-empty values
// give an empty block, as a missing block does. Nothing fails.
#pragma once

#include <string>

#include "model/HeaderRecords.h"

namespace xmlload {

std::string ComposeBasicHeader(const BasicHeaderRecord& values);
std::string ComposeApplicationHeader(const ApplicationHeaderRecord& values);
std::string ComposeUserHeader(const UserHeaderRecord& values);
std::string ComposeTrailer(const TrailerRecord& values);

}  // namespace xmlload
