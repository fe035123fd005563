// The line views (FieldLine, LineAttribute) come with the message that holds
// their records.
#pragma once

#include "parser/model/SwiftParsedMessage.h"
