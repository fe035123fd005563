// The text block state machine on arbitrary text blocks, with the MT103,
// MT940 and MT540 rule sets of the compiled SR21 rule base (loaded once).
// The first input byte picks the rule set, the rest is the text block. Every
// parse must end with 0 or -1, a rejected message must carry an error text,
// the item tree must hold fields and sequences only at levels 0 to 19, and it
// must read the same once frozen. An accepted message holds every field of its
// block in its tree exactly once (no field dropped, none attached twice).
//
// Rule files: $QV_RULE_DIR, else <program folder>/../share/quorvale/rules/
// (the build tree's compiled rule base). The settings profile lies in the
// target's private folder (FuzzScratch.h); the log goes nowhere.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "base/Platform.h"
#include "parser/ParserSettings.h"
#include "parser/TextBlockParser.h"
#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"
#include "rules/FileFormatLoader.h"
#include "rules/RuleBase.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct Type {
  std::string name;
  const RuleSet* rules = nullptr;
  std::vector<std::string> generic;
};

struct World {
  RuleBase base;
  ParserSettings settings;
  std::vector<Type> types;
  DecompositionBuffer buffer;
};

World& TheWorld() {
  static World* world = [] {
    auto* w = new World();
    std::string folder = platform::Env("QV_RULE_DIR");
    if (folder.empty()) folder = platform::ExecutableFolder() + "/../share/quorvale/rules/";
    FileFormatLoader loader(RuleCipherKey::BuiltIn());
    loader.SetRuleFolder(folder);
    loader.SetStandardsRelease("SR21");
    loader.LoadCurrencies(w->base.currencies);
    w->settings.checkCurrencyCodes = true;
    w->settings.checkDecimalPlaces = true;
    w->settings.checkLengthOfNumberFields = true;
    for (const char* name : {"MT103", "MT940", "MT540"}) {
      RuleSet set = w->base.NewRuleSet();
      if (loader.LoadRuleSet(name, "", set) == 0) {
        std::fprintf(stderr, "text_block_fuzz: no rule set %s in %s\n", name, folder.c_str());
        std::abort();
      }
      Type type;
      type.name = name;
      type.rules = &w->base.AddRuleSet(name, std::move(set));
      type.generic = GenericFieldTags(*type.rules);
      w->types.push_back(std::move(type));
    }
    return w;
  }();
  return *world;
}

// Depth of the tree; adds the items, lines and attributes read on the way, and
// the lengths of the attribute values, to *tally.
int Depth(const ItemRange& items, std::size_t* tally) {
  int depth = 0;
  for (const MessageItem& item : items) {
    ++*tally;
    Check(item.level() >= 0 && item.level() < TextBlockParser::kLevels);
    if (const auto s = item.AsSequence()) {
      depth = std::max(depth, 1 + Depth(s->children(), tally));
    } else {
      const auto f = item.AsField();
      Check(f.has_value() && !f->lines().empty());
      for (const FieldLine& line : f->lines()) {
        *tally += 1 + line.attributes().size();
        for (const LineAttribute& a : line.attributes()) *tally += a.value().size();
      }
    }
  }
  return depth;
}

// Field lines of the tree's fields, in tree order.
void FieldLines(const ItemRange& items, std::vector<int>* lines) {
  for (const MessageItem& item : items) {
    if (const auto s = item.AsSequence()) {
      FieldLines(s->children(), lines);
    } else if (const auto f = item.AsField()) {
      lines->push_back(f->fieldLine());
    }
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lines of the block that open a field (":" two digits, an optional capital
// letter, ":"), counted apart from the parser.
std::size_t TagLines(std::string_view block) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < block.size()) {
    std::size_t end = block.find('\n', start);
    if (end == std::string_view::npos) end = block.size();
    const std::string_view line = block.substr(start, end - start);
    if (line.size() >= 4 && line[0] == ':' && IsDigit(line[1]) && IsDigit(line[2])) {
      if (line[3] == ':' || (line.size() >= 5 && line[3] >= 'A' && line[3] <= 'Z' && line[4] == ':')) ++count;
    }
    start = end + 1;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("text_block_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = TheWorld();
  if (size == 0) return 0;
  const Type& type = world.types[data[0] % world.types.size()];
  SwiftImport import;
  TextBlockParser parser(TextBlockParser::Context{*type.rules, type.name, type.generic, world.base.currencies,
                                                  world.settings, import, world.buffer, false});
  SwiftParsedMessage message;
  message.SetBlockText(SwiftParsedMessage::kTextBlock,
                       std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  const int result = parser.ParseTextBlock(message, message.TextBlockText(), 1);
  Check(result == 0 || result == -1);
  if (result == -1) Check(message.loadError == 1 && !message.errorText.empty());
  if (message.loadError == 1) Check(!message.errorText.empty());
  if (result == 0 && message.loadError != 1) {
    std::vector<int> lines;
    FieldLines(message.items(), &lines);
    std::sort(lines.begin(), lines.end());
    Check(std::adjacent_find(lines.begin(), lines.end()) == lines.end());
    Check(lines.size() == TagLines(message.TextBlockText()));
  }
  std::size_t built = 0;
  const int depth = Depth(message.items(), &built);
  Check(depth <= TextBlockParser::kLevels);
  // Packed as the parser driver does, the tree reads the same.
  message.Freeze();
  std::size_t frozen = 0;
  Check(Depth(message.items(), &frozen) == depth && frozen == built);
  return 0;
}
