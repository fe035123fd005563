// The columns the program writes, per table, in the order its rows give the
// values.
#pragma once

#include <string>
#include <vector>

namespace db::columns {

// The fifteen columns of tMessage in their physical order, then MSGSeqNo (the
// message's number in its file: an import stored in chunks reads back in
// file order by it).
const std::vector<std::string>& Message();
// The 22 columns of tValue.
const std::vector<std::string>& Value();
const std::vector<std::string>& Sequence();   // tFldSequence
const std::vector<std::string>& Field();      // tField
const std::vector<std::string>& Line();       // tFldLine
const std::vector<std::string>& Attribute();  // tFldAttribute

}  // namespace db::columns
