// MessageFlattening: a parsed message's tree as the plain structs the network
// validated rules plug-in reads (CvMessage of CorvatineApi.h).
//
// The structs point into the message's texts and into the FlatMessage's own
// vectors: valid while neither changes. Reusing one FlatMessage per thread
// keeps the vectors' room from message to message, so a flattening allocates
// nothing once warm.
#pragma once

#include <string_view>
#include <vector>

#include "model/SwiftParsedMessage.h"
#include "plugins/corvatine/CorvatineApi.h"

struct FlatMessage {
  CvMessage message{};
  std::vector<CvField> fields;
  std::vector<CvSequence> sequences;
  std::vector<CvText> lines;
  std::vector<CvAttribute> attributes;
};

// Fills `flat` from the message; type and flag are pointed to as given.
void FlattenMessage(const SwiftParsedMessage& message, std::string_view type, std::string_view validationFlag,
                    FlatMessage& flat);
