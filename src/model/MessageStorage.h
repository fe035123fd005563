// MessageStorage: what the messages of one chunk of an import share and keep
// alive: their block texts as the splitter stored them (in `texts`, or in
// storage that `textsOwner` keeps alive), and their finished item records.
// A message built by hand holds a storage of its own with a copy of its texts.
//
// Shared through std::shared_ptr by the import and each of its messages, so a
// message stays whole when the import goes, and copying a message copies no
// text. Nothing in it changes once a message points into it.
#pragma once

#include <memory>
#include <string>

#include "base/BlockArena.h"
#include "model/ModelArena.h"

struct MessageStorage {
  BlockArena texts;
  std::shared_ptr<const void> textsOwner;
  ModelArena records;
  std::string ownTexts;
};
