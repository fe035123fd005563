// MessageError: one error or warning recorded on a parsed message.
#pragma once

#include <string>

struct MessageError {
  std::string source;    // the offending line or character
  int severity = 0;      // 1 error, 2 warning
  int line = 0;          // field line of the text block
  std::string text;      // full text, hint line included
  std::string position;  // "(Line %d, Message %d). [FSM: Id=%d, Status=%d]"
  std::string expected;  // tag number of the field at which it arose
};
