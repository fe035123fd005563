// Shared helpers of the parser tests: settings that point a parser at the
// shipped SR21 rule files of the build tree, message texts, the item tree as
// text and a recorder of message boxes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "model/SwiftImport.h"

namespace parsertest {

inline const std::string kShippedRules = QV_SHARE_DIR "/rules/";

// Rule files of the build tree, rule files as source, checks of the header
// blocks off, every optional check at its default.
inline void UseRules(const std::string& folder = kShippedRules) {
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("APPLICATION", "PathToRuleFiles", folder);
  s.SetString("PARSER", "StandardsRelease", "SR21");
  s.SetInt("APPLICATION", "FormatDataBase", 0);
}

// "{4:\r\n" + the lines joined with "\r\n" + "\r\n-}"
inline std::string TextBlock(const std::vector<std::string>& lines) {
  std::string text = "{4:\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "-}";
}

// A whole input message of the type (three digits) with the text block.
inline std::string Message(const std::string& type, const std::vector<std::string>& lines) {
  return "{1:F01BANKBEBBAXXX0000000000}{2:I" + type + "BANKDEFFXXXXN}" + TextBlock(lines) + "{5:{CHK:123456789ABC}}";
}

// "line|text" of the message's current error; "" when it has none.
inline std::string CurrentError(const SwiftParsedMessage& m) {
  if (m.loadError == 0) return "";
  return std::to_string(m.errorLine) + "|" + m.errorText;
}

// The item tree as text: a sequence is name(children), a field its tag.
inline std::string Tree(const ItemRange& items) {
  std::string text;
  for (const MessageItem item : items) {
    if (!text.empty()) text += ' ';
    if (auto s = item.AsSequence()) {
      text += s->name();
      text += "(" + Tree(s->children()) + ")";
    } else {
      text += item.tag();
    }
  }
  return text;
}

// Records message boxes for the lifetime of the object.
class Boxes {
 public:
  Boxes() {
    auto presenter = std::make_unique<RecordingPresenter>();
    recorder_ = presenter.get();
    previous_ = SetMessagePresenter(std::move(presenter));
  }
  ~Boxes() { SetMessagePresenter(std::move(previous_)); }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;

  std::size_t Count() const { return recorder_->calls.size(); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& call : recorder_->calls) texts.push_back(call.text);
    return texts;
  }

 private:
  RecordingPresenter* recorder_;
  std::unique_ptr<MessagePresenter> previous_;
};

}  // namespace parsertest
