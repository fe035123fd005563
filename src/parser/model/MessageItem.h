// The item views (MessageItem, FieldItem, SequenceItem) come with the message
// that holds their records.
#pragma once

#include "parser/model/SwiftParsedMessage.h"
