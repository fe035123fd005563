#include "ui/model/FormatViewModel.h"

#include <cstdio>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SettingsStore.h"
#include "rules/DBFormat.h"
#include "rules/FileFormatLoader.h"
#include "rules/GeneralTools.h"
#include "rules/MessageTypeNames.h"

namespace {

constexpr const char* kEmptyRulePath = "Error in Application Setup: 'PathToRuleFiles' is empty.";

int RuleSource() { return SettingsStore::Instance().GetInt("APPLICATION", "FormatDataBase", 1); }

std::string RulePath() { return SettingsStore::Instance().GetString("APPLICATION", "PathToRuleFiles"); }

FileFormatLoader RuleFileLoader() {
  FileFormatLoader loader;
  loader.ConfigureFromSettings();
  return loader;
}

}  // namespace

FormatViewModel::FormatViewModel() {
  const int source = RuleSource();
  if (source == 1 || source == 2) {
    DBFormat::GetInstance().LoadMessageTypeNames(names_);
  } else if (RulePath().empty()) {
    ShowMessage(kEmptyRulePath, msgbox::kIconWarning);
  } else {
    RuleFileLoader().LoadMessageTypeNames(names_);
  }
  for (const auto& [type, name] : names_) {
    choiceTypes_.push_back(type);
    choices_.push_back(type + "  " + name);
  }
}

std::vector<std::string> FormatViewModel::BuiltInTypeCodes() {
  std::vector<std::string> codes;
  for (const MessageTypeName& entry : BuiltInMessageTypeNameList()) codes.emplace_back(entry.type);
  return codes;
}

void FormatViewModel::ShowFirstChoice() {
  if (!choices_.empty()) Choose(0);
}

void FormatViewModel::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(choices_.size())) return;
  ShowMessageType(choices_[index].substr(0, 5), "1");
}

void FormatViewModel::Clear() {
  tree_.Clear();
  rows_.clear();
  selectedRow_ = -1;
  tagItems_.clear();
  qualifierText_.clear();
  qualifierLabel_ = "Qualifier";
  ruleEntries_.clear();
  formatSpecs_.clear();
  qualifSpecs_.clear();
  fieldDetails_.clear();
  stateTable_.clear();
}

void FormatViewModel::LoadTables(const std::string& type) {
  if (RuleSource() == 1) {
    DBFormat& database = DBFormat::GetInstance();
    database.LoadStateTable(type, "", stateTable_, formatSpecs_);
    database.LoadFieldDetails(fieldDetails_);
    database.LoadQualifSpecs(type, qualifSpecs_);
    database.LoadRuleEntries(type, ruleEntries_);
    return;
  }
  FileFormatLoader loader = RuleFileLoader();
  loader.LoadStateTable(type, stateTable_, formatSpecs_);
  loader.LoadFieldDetails(fieldDetails_);
  loader.LoadQualifSpecs(type, qualifSpecs_);
  loader.LoadRuleEntries(type, ruleEntries_);
}

void FormatViewModel::ShowMessageType(const std::string& type, const std::string& rowText) {
  for (std::size_t i = 0; i < choiceTypes_.size(); ++i) {
    if (choices_[i].rfind(type, 0) == 0) {
      chosen_ = static_cast<int>(i);
      break;
    }
  }
  type_ = type;
  Clear();
  if (RulePath().empty()) throw SException(kEmptyRulePath, "DlgFormatPage", __LINE__);
  LoadTables(type);

  BuildFormatTree(type, ruleEntries_, formatSpecs_, qualifSpecs_, names_, tree_);
  formatview::GridRow header;
  for (int c = 0; c < formatview::kColumns; ++c) header.cells[c] = formatview::kColumnTitles[c].title;
  rows_.push_back(std::move(header));
  for (const FormatElement* element : tree_.Rows()) {
    formatview::GridRow row;
    row.element = element;
    row.depth = element->depth;
    row.cells[0] = element->tag;
    row.cells[1] = element->content;
    row.cells[2] = element->status;
    row.cells[3] = element->repetition;
    row.cells[4] = element->number;
    row.cells[5] = element->description;
    rows_.push_back(std::move(row));
  }

  const std::string wanted = rowText.empty() ? std::string("1") : rowText;
  for (std::size_t r = 1; r < rows_.size(); ++r) {
    if (rows_[r].cells[4] == wanted) {
      SelectRow(static_cast<int>(r));
      break;
    }
  }
}

void FormatViewModel::ShowMessageFormat(const SwiftParsedMessage& message) {
  ShowMessageType(message.messageType, message.errors.empty() ? std::string() : message.errors.back().expected);
}

std::string FormatViewModel::DisplayText(int row, int column) const {
  const std::string& text = rows_.at(row).cells[column];
  return text.empty() ? std::string(formatview::kNotSet) : text;
}

std::uint32_t FormatViewModel::TextColour(int row, int column) const {
  return row > 0 && column == 0 ? formatview::kTagText : formatview::kDefaultText;
}

std::uint32_t FormatViewModel::Background(int row) const {
  return row % 2 == 0 ? formatview::kEvenRow : formatview::kOddRow;
}

void FormatViewModel::SelectRow(int row) {
  if (row < 1 || row >= static_cast<int>(rows_.size())) return;
  selectedRow_ = row;
  tagItems_.clear();
  qualifierText_.clear();
  qualifierLabel_ = "Qualifier";
  for (const TagOption& option : rows_[row].element->options) {
    formatview::TagItem item;
    item.text = option.tag;
    if (const FormatSpecRow* spec = formatSpecs_.Find(option.tag)) {
      item.text += "  (" + spec->FMTDescription + ")";
      generaltools::Split(spec->FMTContent, " and ", true, item.parts);
    }
    tagItems_.push_back(std::move(item));
  }
  if (!tagItems_.empty()) SelectTagItem(0);
}

void FormatViewModel::SelectTagItem(int item, int part) {
  qualifierText_.clear();
  qualifierLabel_ = "Qualifier";
  if (selectedRow_ < 1 || item < 0 || item >= static_cast<int>(tagItems_.size())) return;
  // A format part stands for its option item.
  std::string text = tagItems_[item].text;
  const std::size_t paren = text.find('(');
  if (paren != std::string::npos && paren != 0) text.resize(paren);
  std::string tag;
  for (const char c : text) {
    if (c != ' ') tag += c;
  }
  if (!tag.empty()) {
    for (const TagOption& option : rows_[selectedRow_].element->options) {
      if (option.tag != tag) continue;
      for (const QualifSpecRow& q : option.qualifiers) {
        qualifierText_ += q.QLFQualifier + "  -  " + q.QLFShortDesc + "\r\n";
        qualifierText_ += "  " + q.QLFLogDesc + ".\r\n";
        if (q.QLFMandatory == 0) qualifierText_ += "  (This qualifier is optional.)\r\n";
        if (q.QLFMandatory == 1) qualifierText_ += "  (This qualifier is mandatory.)\r\n";
        qualifierText_ += "\r\n";
      }
      break;
    }
  }
  qualifierLabel_ = "Qualifier list -  tag " + tag;
}

std::string FormatViewModel::ProposedExportName() const {
  return "FromatExport" + (rows_.size() > 1 ? rows_[1].cells[0] : std::string()) + ".csv";
}

std::string FormatViewModel::ExportText() const {
  std::string text;
  for (const formatview::GridRow& row : rows_) {
    for (const RuleEntryRow& entry : ruleEntries_) {
      if (row.element == nullptr || entry.RULTagNo != row.cells[4]) continue;
      for (int i = 0; i <= entry.RULLevel; ++i) text += "     ";
      break;
    }
    text += row.cells[0];
    for (int c = 1; c < formatview::kColumns; ++c) text += ";" + row.cells[c];
    text += "\n";
  }
  return text;
}

bool FormatViewModel::Export(std::string path) const {
  const std::size_t slash = path.find_last_of('/');
  if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) path += ".csv";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const std::string text = ExportText();
  bool ok = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file != nullptr) ok = std::fclose(file) == 0 && ok;
  if (!ok) ShowMessage("Can't open file " + path, msgbox::kIconWarning);
  return ok;
}

std::string FormatViewModel::PrintSubtitle() const {
  const std::string* name = names_.Find(type_);
  return type_ + " - " + (name != nullptr ? *name : std::string());
}
