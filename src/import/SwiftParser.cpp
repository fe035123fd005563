#include "import/SwiftParser.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <span>
#include <utility>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/TempFiles.h"
#include "blocks/BlockParser.h"
#include "base/PageMemory.h"
#include "xml/XmlAutoConvert.h"
#include "xml/XmlExportFile.h"

namespace {

std::string Formatted(const char* format, const std::string& a, const std::string& b = std::string()) {
  std::string text(format);
  for (const std::string* value : {&a, &b}) {
    const auto at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, *value);
  }
  return text;
}

// The input's own name: what follows its last "/" or "\".
std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

BlockCheckSettings BlockChecksOf(const ParserSettings& settings) {
  BlockCheckSettings checks;
  checks.check_end_of_line = settings.checkEndOfLine;
  checks.check_valid_chars = settings.checkForValidChars;
  checks.check_block_syntax = settings.checkBlockSyntax;
  return checks;
}

}  // namespace

SwiftParser::SwiftParser() : SwiftParser(ParserSettings::Read()) {}

SwiftParser::SwiftParser(ParserSettings settings)
    : settings_(std::move(settings)), blockChecks_(BlockChecksOf(settings_)) {
  preprocess_ = PreprocessPlugin(settings_.installDirectory, settings_.preProcessingDll);
  rulePlugins_ = RulePlugins(settings_);
  if (settings_.pathToRuleFiles.empty()) THROW_SEXCEPTION("Error in Application Setup: 'PathToRuleFiles' is empty.");
  // The rule files are the rule source; a format database source plugs in here.
  loader_.SetRuleFolder(settings_.pathToRuleFiles);
  loader_.SetStandardsRelease(settings_.standardsRelease);
  ruleBase_.FillBuiltInMessageTypeNames();
  if (settings_.checkCurrencyCodes) loader_.LoadCurrencies(ruleBase_.currencies);
  loader_.LoadExtraFormatDefinitions(ruleBase_.extraFormatSpecs);
  loader_.LoadExtraFieldDefinitions(ruleBase_.extraFieldDetails);
  if (Entry("MT101", std::string(), nullptr) == nullptr) THROW_SEXCEPTION("Error: Initializing SwiftParser failed.");
}

SwiftParser::~SwiftParser() = default;

SwiftParser::CachedRuleSet* SwiftParser::Entry(const std::string& type, const std::string& cancelledType,
                                               SwiftImport* import) {
  const std::string key = cancelledType.empty() ? type : type + "+" + cancelledType;
  if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
  RuleSet ruleSet = ruleBase_.NewRuleSet();
  if (loader_.LoadRuleSet(type, cancelledType, ruleSet) == 0) return nullptr;
  CachedRuleSet entry;
  entry.rules = &ruleBase_.AddRuleSet(key, std::move(ruleSet));
  entry.type = type;
  entry.genericTags = GenericFieldTags(*entry.rules);
  return &cache_.emplace(key, std::move(entry)).first->second;
}

const RuleSet* SwiftParser::FindRuleSet(const std::string& type, const std::string& cancelledType) {
  CachedRuleSet* entry = Entry(type, cancelledType, nullptr);
  return entry == nullptr ? nullptr : entry->rules;
}

TextBlockParser& SwiftParser::TextBlockParserOf(CachedRuleSet& entry, SwiftImport& import) {
  if (!entry.textBlockParser || &entry.textBlockParser->import() != &import) {
    entry.textBlockParser = std::make_unique<TextBlockParser>(TextBlockParser::Context{
        *entry.rules, entry.type, entry.genericTags, ruleBase_.currencies, settings_, import, buffer_, false});
  }
  return *entry.textBlockParser;
}

int SwiftParser::ParseTextBlock(SwiftImport& import, SwiftParsedMessage& message, std::string_view textBlock,
                                int messageNumber) {
  const std::string type = message.messageType;
  const std::string cancelled = IsCancellationType(type) ? CancelledTypeOf(textBlock) : std::string();
  CachedRuleSet* entry = Entry(type, cancelled, &import);
  if (entry == nullptr) return -1;
  return TextBlockParserOf(*entry, import).ParseTextBlock(message, textBlock, messageNumber);
}

void SwiftParser::Report(const SwiftImport& import, int rawMessages) {
  if (progress_) progress_(ParseProgress{import.messageCount, import.errorCount, rawMessages});
}

int SwiftParser::ReadInput(SwiftImport& import, const std::string& path, const SplitOptions& options,
                           SwiftRawMessageList& list) {
  BlockParser reader;
  if (!preprocess_.Loaded()) return reader.ReadSwiftFile(path, list, options);

  const std::string temp = tempfiles::MakeTempFile("SwiftFile_");
  if (temp.empty()) THROW_SEXCEPTION("Cannot create a unique name for temporary file.");
  // Registered at once, so a failed run leaves nothing behind either.
  tempfiles::Register(temp);
  const PreprocessPlugin::Function function = preprocess_.Lookup();
  const std::string& library = preprocess_.LibraryName();
  if (function == nullptr) {
    ShowMessage(Formatted("Error in function 'SwiftMessagePreprocessing()' from %s. %s", library,
                          "Function not found."),
                msgbox::kIconWarning);
    return -1;
  }
  char message[PreprocessPlugin::kMessageBufferSize] = {};
  bool ok = false;
  try {
    ok = function(path.c_str(), temp.c_str(), message);
  } catch (...) {
    const std::string text = Formatted("Exception in DLL %s.", settings_.preProcessingDll);
    import.logLines.push_back(text);
    ShowMessage(text, msgbox::kIconWarning);
    return -1;
  }
  message[sizeof message - 1] = '\0';
  if (!ok) {
    ShowMessage(Formatted("Error in function 'SwiftMessagePreprocessing()' from %s. %s", library, message),
                msgbox::kIconWarning);
    return -1;
  }
  if (!preprocessNoticeLogged_) {
    preprocessNoticeLogged_ = true;
    import.logLines.push_back(Formatted("Used %s to genrate pre-processed input file.", library));
    if (message[0] != '\0') import.logLines.emplace_back(message);
  }
  return reader.ReadSwiftFile(temp, list, options);
}

int SwiftParser::ParseFile(SwiftImport& import, const std::string& path) {
  SplitOptions options = SplitOptions::FromSettings();
  options.replace = settings_.replaceActive;
  options.replace_this = settings_.replaceActive ? settings_.replaceThis : std::string();
  options.replace_by = settings_.replaceActive ? settings_.replaceBy : std::string();
  options.max_messages = settings_.useMaxLimit ? settings_.maxMessageLimit : 0;
  if (settings_.batchMode && !settings_.batchFilter.empty()) {
    options.type_filter = SplitOptions::ParseTypeFilter(settings_.batchFilter);
  }

  import.messageCount = 0;
  import.errorCount = 0;
  import.ClearMessages();

  SwiftRawMessageList list;
  if (ReadInput(import, path, options, list) != 0) return -1;
  // The block texts stay where the splitter stored them: the messages point
  // into them.
  auto storage = std::make_shared<MessageStorage>();
  storage->texts = std::move(list.texts());
  // Messages are built in place; growing the list would move every one of them.
  import.messages.reserve(static_cast<std::size_t>(chunkWriter_ != nullptr ? std::min(list.count(), kChunkSize)
                                                                           : list.count()));
  pagememory::AdviseHugePages(import.messages.data(), import.messages.capacity() * sizeof(SwiftParsedMessage));

  const std::string holdPath =
      settings_.batchMode && !settings_.batchHoldPath.empty()
          ? settings_.batchHoldPath
          : settings_.holdFilePath + "/" + FileNameOf(path) + "_hold";
  std::size_t holdFrom = 0;  // messages before this index went to the hold file already
  // With chunked writes the messages leave the import chunk by chunk, so the
  // automatic XML file is written alongside, chunk by chunk.
  std::unique_ptr<xmlexport::XmlExportWriter> xml;
  auto feedXml = [&](std::size_t from) {
    if (!xml) return;
    try {
      xml->Add(std::span<const SwiftParsedMessage>(import.messages).subspan(from));
    } catch (const SException& e) {
      import.logLines.emplace_back(e.what());
      xml.reset();
    }
  };
  if (chunkWriter_ != nullptr && settings_.automaticXmlConvert) {
    try {
      xml = std::make_unique<xmlexport::XmlExportWriter>(
          xmlexport::XmlExportFileName(path, settings_.xmlExportPath, settings_.xmlFileExtension));
    } catch (const SException& e) {
      import.logLines.emplace_back(e.what());
    }
  }
  int number = 0;
  for (const SwiftRawMessage& raw : list) {
    ++number;
    if (!raw.textBlock) {
      char text[96];
      std::snprintf(text, sizeof text, "SWIFT Text Block in Message %d is missing", number);
      import.logLines.emplace_back(text);
      ++import.messageCount;
      ++import.errorCount;
      Report(import, list.count());
      continue;
    }
    const std::string type = "MT" + raw.messageType;
    const std::string cancelled = IsCancellationType(type) ? CancelledTypeOf(*raw.textBlock) : std::string();
    CachedRuleSet* entry = nullptr;
    try {
      entry = Entry(type, cancelled, &import);
    } catch (const SException& e) {
      import.logLines.push_back(std::string("Error parsing file. ") + e.what());
      ++import.messageCount;
      ++import.errorCount;
      Report(import, list.count());
      continue;
    }
    if (entry == nullptr) {
      const std::string first = Formatted("The loaded rule file das not support SWIFT messages of type %s.", type);
      const std::string second = "Please reference the help file for supported types.";
      import.logLines.push_back(first);
      import.logLines.push_back(second);
      ShowMessage(first + "\n" + second, msgbox::kIconWarning);
      return -1;
    }
    ParseMessage(import, raw, number, *entry, storage);
    Report(import, list.count());

    if (chunkWriter_ != nullptr && import.messageCount % kChunkSize == 0) {
      if (settings_.holdCopy) WriteHoldFile(import, holdPath, holdFrom);
      feedXml(holdFrom);
      if (!chunkWriter_->WriteChunk(import, false)) return -1;
      holdFrom = import.messages.size();
    }
  }

  try {
    if (settings_.holdCopy) WriteHoldFile(import, holdPath, holdFrom);
    if (chunkWriter_ != nullptr) {
      feedXml(holdFrom);
      if (xml) {
        xml->Finish();
        import.logLines.push_back("Converted " + path + " to XML file " + xml->path());
      }
    } else if (settings_.automaticXmlConvert) {
      xmlexport::XmlConvertSettings convert{true, settings_.xmlExportPath, settings_.xmlFileExtension};
      xmlexport::RunAutomaticXmlConvert(convert, import.messages, path, import.logLines);
    }
  } catch (const SException& e) {
    import.logLines.emplace_back(e.what());
  }
  if (chunkWriter_ != nullptr && !chunkWriter_->WriteChunk(import, true)) return -1;
  return 0;
}

void SwiftParser::ParseMessage(SwiftImport& import, const SwiftRawMessage& raw, int number, CachedRuleSet& entry,
                               const std::shared_ptr<MessageStorage>& storage) {
  const int rejectedBefore = import.errorCount;
  const std::size_t slot = import.messages.size();
  try {
    SwiftParsedMessage& message = import.messages.emplace_back();
    message.importId = import.importId;
    message.messageType = "MT" + raw.messageType;
    if (const std::string* name = ruleBase_.MessageTypeNames.Find(message.messageType)) message.description = *name;
    message.fileOffset = raw.startOffset;
    message.fileLength = raw.length;
    message.number = number;
    message.UseBuffers(std::move(treeBuffers_));
    message.SetBlockTexts(storage, raw.basicHeaderBlock.value_or(std::string_view()),
                          raw.applicationHeaderBlock.value_or(std::string_view()),
                          raw.userHeaderBlock.value_or(std::string_view()), raw.textBlock.value_or(std::string_view()),
                          raw.trailerBlock.value_or(std::string_view()));

    if (RunLineEndCheck(message, import, blockChecks_) && message.loadError != 1) {
      TextBlockParserOf(entry, import).ParseTextBlock(message, message.TextBlockText(), number);
    }
    RunBlockChecks(message, import, number, blockChecks_);
    treeBuffers_ = message.Freeze();
    if (message.loadError == 1 && import.errorCount == rejectedBefore) ++import.errorCount;
    ++import.messageCount;
  } catch (const std::exception& e) {
    import.messages.resize(slot);
    // SException, a failing rule pattern, ...: this message is lost, the file goes on.
    import.logLines.push_back(std::string("Error parsing file. ") + e.what());
    ++import.messageCount;
    if (import.errorCount == rejectedBefore) ++import.errorCount;
  }
}

void SwiftParser::WriteHoldFile(SwiftImport& import, const std::string& path, std::size_t from) {
  int rejected = 0;
  for (std::size_t i = from; i < import.messages.size(); ++i) rejected += import.messages[i].loadError == 1;
  if (rejected == 0) return;
  if (settings_.holdFilePath.empty()) {
    const std::string text = "Error in Database Setup: Value 'HoldFilePath' is empty.";
    AppLog::Instance().Write(text);
    ShowMessage(text, msgbox::kIconWarning);
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Write %d rejected messages to hold file ", rejected);
  const std::string notice = text + path + ".";
  AppLog::Instance().Write(notice);
  import.logLines.push_back(notice);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) {
    const std::string failure = "Can't open hold file " + path;
    AppLog::Instance().Write(failure);
    ShowMessage(failure, msgbox::kIconWarning);
    return;
  }
  for (std::size_t i = from; i < import.messages.size(); ++i) {
    const SwiftParsedMessage& m = import.messages[i];
    if (m.loadError != 1) continue;
    out << m.BasicHeaderText() << m.ApplicationHeaderText() << m.UserHeaderText() << m.TextBlockText() << m.TrailerText();
  }
  out.flush();
  if (!out) {
    const std::string failure = "Can't open hold file " + path;
    AppLog::Instance().Write(failure);
    ShowMessage(failure, msgbox::kIconWarning);
  }
}
