#include "db/TableColumns.h"

namespace db::columns {

const std::vector<std::string>& Message() {
  static const std::vector<std::string> names = {
      "MSGId",        "MSGIMPId",     "MSGType",         "MSGDesc",      "MSGBasicHeaderBlock", "MSGApplHeaderBlock",
      "MSGUserHeaderBlock", "MSGTextBlock", "MSGTrailerBlock", "MSGLoadError", "MSGErrorText", "MSGMatchKey",
      "MSGRefKey",    "MSGXmlText",   "MSGTimeStamp",    "MSGSeqNo"};
  return names;
}

const std::vector<std::string>& Value() {
  static const std::vector<std::string> names = {
      "VALId",     "VALMSGId",        "VALMsgType",     "VALSeqKeyLevel1", "VALSeqId1",      "VALSeqKeyLevel2",
      "VALSeqId2", "VALSeqKeyLevel3", "VALSeqId3",      "VALSeqKeyLevel4", "VALSeqId4",      "VALSeqKeyLevel5",
      "VALSeqId5", "VALTag",          "VALQualifier",   "VALLineNumber",   "VALAttrNumber",  "VALType",
      "VALValue",  "VALDescription",  "VALFromMsgLine", "VALMatchType"};
  return names;
}

const std::vector<std::string>& Sequence() {
  static const std::vector<std::string> names = {"SEQId",   "SEQMSGId",     "SEQParentId",  "SEQKey",     "SEQName",
                                                 "SEQLevel", "SEQMandatory", "SEQShortDesc", "SEQLongDesc"};
  return names;
}

const std::vector<std::string>& Field() {
  static const std::vector<std::string> names = {"FLDId",        "FLDMSGId", "FLDSEQId",     "FLDTag",
                                                 "FLDQualifier", "FLDLevel", "FLDShortDesc", "FLDLongDesc"};
  return names;
}

const std::vector<std::string>& Line() {
  static const std::vector<std::string> names = {"LINId", "LINFLDId", "LINSeqnum", "LINValue"};
  return names;
}

const std::vector<std::string>& Attribute() {
  static const std::vector<std::string> names = {"ATRId",   "ATRLINId",   "ATRValue",  "ATRDesc",
                                                 "ATRType", "ATROrderId", "ATRRefKey", "ATRFromMsgLine"};
  return names;
}

}  // namespace db::columns
