// Shared helpers of the key tests: messages parsed by the real parser with the
// shipped rule base, hand-built messages for what the parser never produces,
// and definition files written into the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/TestEnv.h"
#include "import/SwiftParser.h"
#include "model/SwiftImport.h"
#include "parser/ParserFixture.h"

namespace keystest {

// The messages of a message file text, parsed with the shipped rule base;
// each must be accepted.
inline std::vector<SwiftParsedMessage> Parse(const std::string& fileText) {
  parsertest::UseRules();
  const std::string path = testenv::MakeFolder("input") + "/messages.fin";
  testenv::WriteFile(path, fileText);
  SwiftParser parser;
  SwiftImport import;
  EXPECT_EQ(parser.ParseFile(import, path), 0);
  std::vector<SwiftParsedMessage> messages;
  for (SwiftParsedMessage& m : import.messages) {
    EXPECT_EQ(m.loadError, 0) << m.messageType << ": " << m.errorText;
    messages.push_back(std::move(m));
  }
  return messages;
}

// One message of the type (three digits) with the text block lines, parsed.
inline SwiftParsedMessage ParseOne(const std::string& type, const std::vector<std::string>& lines) {
  std::vector<SwiftParsedMessage> messages = Parse(parsertest::Message(type, lines));
  EXPECT_EQ(messages.size(), 1u);
  return messages.empty() ? SwiftParsedMessage() : std::move(messages.front());
}

// A field draft: tag, qualifier and its lines, each line one String attribute.
inline FieldDraft Field(const std::string& tag, const std::string& qualifier,
                        const std::vector<std::string>& lines) {
  FieldDraft field;
  field.tag = tag;
  field.qualifier = qualifier;
  for (const std::string& line : lines) field.lines.push_back({line, {{line, {}, 0, {}, 1}}});
  return field;
}

// A hand-built message of the type with the top-level items.
inline SwiftParsedMessage Built(const std::string& type, const std::vector<ItemDraft>& items,
                                const std::string& basicHeader = "{1:F01BANKBEBBAXXX0000000000}") {
  SwiftParsedMessage m;
  m.messageType = type;
  m.SetBlockTexts(basicHeader, "", "", "", "");
  for (const ItemDraft& item : items) m.AddItem(item);
  return m;
}

// "<PMML><ApplConfig><RefKeyExpression>" with a Definition per (type, key
// definition); texts are Latin-1 and written as character references.
inline std::string XmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 || c == '"' || c == '&' || c == '<') {
      out += "&#" + std::to_string(u) + ";";
    } else {
      out += c;
    }
  }
  return out;
}

inline std::string MatchKeyFile(const std::vector<std::pair<std::string, std::string>>& definitions) {
  std::string xml = "<?xml version=\"1.0\"?>\n<PMML><ApplConfig><RefKeyExpression>\n";
  for (const auto& [type, definition] : definitions) {
    xml += "<Definition messageType=\"" + type + "\" keyDefinition=\"" + XmlText(definition) + "\"/>\n";
  }
  return xml + "</RefKeyExpression></ApplConfig></PMML>\n";
}

// Writes the text as a file of the test's folder; returns its path.
inline std::string WriteDefinitionFile(const std::string& name, const std::string& text) {
  const std::string path = testenv::MakeFolder("definitions") + "/" + name;
  testenv::WriteFile(path, text);
  return path;
}

}  // namespace keystest
