// BuiltInMessageTypeNames: the 186 message types the program knows by name,
// compiled in. They fill RuleBase::MessageTypeNames when the rule base comes
// from rule files, and their order is the order of the message type list that
// the Format View offers.
//
// The table ends with an entry whose type is empty; read it up to there (or
// use BuiltInMessageTypeNameList).
#pragma once

#include <cstddef>
#include <span>

struct MessageTypeName {
  const char* type;  // "MT" + three digits
  const char* name;  // message name, e.g. "Request for Transfer"
};

extern const MessageTypeName BuiltInMessageTypeNames[];

// The entries before the terminating empty one.
std::span<const MessageTypeName> BuiltInMessageTypeNameList();
