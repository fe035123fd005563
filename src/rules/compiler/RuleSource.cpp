#include "rules/compiler/RuleSource.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rules/compiler/CodeListStatement.h"

namespace rulec {
namespace {

struct Token {
  std::string key;  // "name" of name=value; empty for a plain word or text
  std::string value;
  bool quoted = false;
};

class LineParser {
 public:
  LineParser(std::string_view line, const SourcePlace& place) : line_(line), place_(place) {}

  std::vector<Token> Tokens() {
    std::vector<Token> tokens;
    while (true) {
      while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t' || line_[pos_] == '\r')) ++pos_;
      if (pos_ >= line_.size() || line_[pos_] == '#') break;
      Token token;
      if (line_[pos_] == '"') {
        token.value = Quoted();
        token.quoted = true;
      } else {
        std::string word;
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t' && line_[pos_] != '\r' &&
               line_[pos_] != '=') {
          if (line_[pos_] == '"') Fail("a quote inside a word");
          word.push_back(line_[pos_++]);
        }
        if (pos_ < line_.size() && line_[pos_] == '=') {
          ++pos_;
          token.key = word;
          if (token.key.empty()) Fail("'=' without a name");
          if (pos_ < line_.size() && line_[pos_] == '"') {
            token.value = Quoted();
            token.quoted = true;
          } else {
            while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t' && line_[pos_] != '\r') {
              token.value.push_back(line_[pos_++]);
            }
          }
        } else {
          token.value = word;
        }
      }
      tokens.push_back(std::move(token));
    }
    return tokens;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const { throw RuleSourceError(place_.Text() + ": " + why); }

  std::string Quoted() {
    std::string text;
    ++pos_;
    while (true) {
      if (pos_ >= line_.size()) Fail("text without its closing quote");
      const char c = line_[pos_++];
      if (c == '"') {
        if (pos_ < line_.size() && line_[pos_] == '"') {
          text.push_back('"');
          ++pos_;
          continue;
        }
        if (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t' && line_[pos_] != '\r') {
          Fail("a text must be followed by a blank");
        }
        return text;
      }
      text.push_back(c);
    }
  }

  std::string_view line_;
  SourcePlace place_;
  std::size_t pos_ = 0;
};

bool IsTagNumber(std::string_view text) {
  return text.size() >= 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
         std::isdigit(static_cast<unsigned char>(text[1]));
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool IsCode(std::string_view text, std::size_t min, std::size_t max) {
  if (text.size() < min || text.size() > max) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return IsUpper(c) || (c >= '0' && c <= '9'); });
}

class FileParser {
 public:
  FileParser(const std::string& fileName, ReleaseSource& source) : source_(source) { place_.file = fileName; }

  void Parse(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++place_.line;
      Statement(text.substr(start, end - start));
      start = end + 1;
    }
    if (!blocks_.empty()) {
      place_ = blocks_.back().place;
      Fail("block opened here is not closed by 'end'");
    }
  }

 private:
  struct Block {
    enum class Kind { kSequence, kOneOf, kDetails } kind;
    SequenceDecl* sequence = nullptr;
    DetailsDecl* details = nullptr;
    SourcePlace place;
  };

  [[noreturn]] void Fail(const std::string& why) const { throw RuleSourceError(place_.Text() + ": " + why); }

  void Statement(std::string_view line) {
    tokens_ = LineParser(line, place_).Tokens();
    next_ = 0;
    if (tokens_.empty()) return;
    const Token& head = tokens_[0];
    if (!head.key.empty() || head.quoted) Fail("a statement starts with a keyword");
    const std::string keyword = head.value;
    next_ = 1;
    if (keyword == "end") {
      if (blocks_.empty()) Fail("'end' without an open block");
      const bool list = blocks_.back().kind == Block::Kind::kOneOf;
      blocks_.pop_back();
      lastField_ = list ? listField_ : nullptr;
    } else if (keyword == "release") {
      Release();
    } else if (keyword == "format") {
      Format();
    } else if (keyword == "item") {
      Item();
    } else if (keyword == "code") {
      Code(source_.codes, true);
    } else if (keyword == "qualifiercode") {
      Code(source_.qualifierCodes, false);
    } else if (keyword == "currency") {
      Currency();
    } else if (keyword == "type") {
      TypeName();
    } else if (keyword == "codelist") {
      std::vector<StatementWord> words;
      for (std::size_t i = 1; i < tokens_.size(); ++i) {
        words.push_back({tokens_[i].key, tokens_[i].value, tokens_[i].quoted});
      }
      source_.codeLists.push_back(ParseCodeListStatement(words, place_));
    } else if (keyword == "message") {
      Message();
    } else if (keyword == "sequence" || keyword == "group") {
      Sequence(keyword == "group");
    } else if (keyword == "field") {
      Field();
    } else if (keyword == "qualifier") {
      Qualifier();
    } else if (keyword == "oneof") {
      OneOf();
    } else if (keyword == "details") {
      Details();
    } else if (keyword == "line") {
      DetailLine();
    } else {
      Fail("unknown statement '" + keyword + "'");
    }
    if (keyword != "format" && keyword != "item") lastFormat_ = kNone;
    if (keyword != "field" && keyword != "qualifier" && keyword != "oneof" && keyword != "end") lastField_ = nullptr;
  }

  // Positional words and texts.
  bool HasWord() const { return next_ < tokens_.size() && tokens_[next_].key.empty() && !tokens_[next_].quoted; }
  bool HasText() const { return next_ < tokens_.size() && tokens_[next_].key.empty() && tokens_[next_].quoted; }
  std::string Word(const char* what) {
    if (!HasWord()) Fail(std::string(what) + " expected");
    return tokens_[next_++].value;
  }
  std::string Text(const char* what) {
    if (!HasText()) Fail(std::string(what) + " expected (in double quotes)");
    return tokens_[next_++].value;
  }
  std::string OptionalText() { return HasText() ? tokens_[next_++].value : std::string(); }
  bool Flag(const char* word) {
    if (HasWord() && tokens_[next_].value == word) {
      ++next_;
      return true;
    }
    return false;
  }
  bool Status() {
    const std::string status = Word("status M or O");
    if (status != "M" && status != "O") Fail("status must be M or O, not '" + status + "'");
    return status == "M";
  }
  int Number(const std::string& text, const char* what) {
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      Fail(std::string(what) + " must be a number, not '" + text + "'");
    }
    return std::stoi(text);
  }
  // The remaining name=value options; every one must be known.
  // A text among them goes to *text when given (once).
  std::vector<Token> Options(std::initializer_list<const char*> known, std::string* text = nullptr) {
    std::vector<Token> options;
    for (; next_ < tokens_.size(); ++next_) {
      const Token& token = tokens_[next_];
      if (token.key.empty() && token.quoted && text != nullptr && text->empty()) {
        *text = token.value;
        continue;
      }
      if (token.key.empty()) Fail("unexpected '" + token.value + "'");
      bool ok = false;
      for (const char* name : known) ok = ok || token.key == name;
      if (!ok) Fail("unknown option '" + token.key + "'");
      for (const Token& seen : options) {
        if (seen.key == token.key) Fail("option '" + token.key + "' given twice");
      }
      options.push_back(token);
    }
    return options;
  }

  MessageDecl& CurrentMessage() {
    if (message_ == kNone) Fail("message structure outside a 'message'");
    return source_.messages[message_];
  }

  SequenceDecl& CurrentSequence() {
    CurrentMessage();
    if (blocks_.empty()) return source_.messages[message_].body;
    const Block& block = blocks_.back();
    if (block.kind != Block::Kind::kSequence) Fail("a field or sequence cannot stand here");
    return *block.sequence;
  }

  void Release() {
    source_.release = Word("release name");
    for (const Token& option : Options({"version", "detail"})) {
      (option.key == "version" ? source_.version : source_.versionDetail) = option.value;
    }
  }

  void Format() {
    FormatDecl format;
    format.place = place_;
    format.tag = Word("tag");
    if (format.tag != "END" && (!IsTagNumber(format.tag) || format.tag.size() > 3 ||
                                (format.tag.size() == 3 && !IsUpper(format.tag[2])))) {
      Fail("'" + format.tag + "' is not a field tag");
    }
    format.notation = Text("format notation");
    format.description = Text("description");
    for (const Token& option : Options({"first", "fst", "sec", "checks", "applied", "more", "moreregex"})) {
      if (option.key == "first") format.hasFirst = true, format.first = option.value;
      if (option.key == "fst") format.hasFst = true, format.fst = option.value;
      if (option.key == "sec") format.hasSec = true, format.sec = option.value;
      if (option.key == "checks") format.hasChecks = true, format.checks = option.value;
      if (option.key == "applied") format.applied = option.value;
      if (option.key == "more") format.moreLines = Number(option.value, "more");
      if (option.key == "moreregex") format.moreRegex = option.value;
    }
    source_.formats.push_back(std::move(format));
    lastFormat_ = source_.formats.size() - 1;
  }

  void Item() {
    if (lastFormat_ == kNone) Fail("'item' belongs under a 'format'");
    ItemDecl item;
    item.label = Text("item label");
    if (HasWord()) {
      item.kind = Word("item kind");
      static const char* const kKinds[] = {"text", "code",   "bic",    "date",     "date6", "date4",
                                           "time", "number", "amount", "currency"};
      if (std::none_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return item.kind == k; })) {
        Fail("unknown item kind '" + item.kind + "'");
      }
    }
    for (const Token& option : Options({"span", "sign", "pattern"})) {
      if (option.key == "span") item.span = Number(option.value, "span");
      if (option.key == "sign") item.sign = option.value;
      if (option.key == "pattern") item.pattern = option.value;
    }
    if (item.span < 1) Fail("span must be at least 1");
    source_.formats[lastFormat_].items.push_back(std::move(item));
  }

  void Code(std::vector<CodeDecl>& list, bool withShort) {
    CodeDecl code;
    code.code = Word("code");
    code.longDesc = Text("description");
    for (const Token& option : Options(withShort ? std::initializer_list<const char*>{"short"}
                                                 : std::initializer_list<const char*>{})) {
      code.shortDesc = option.value;
    }
    list.push_back(std::move(code));
  }

  void Currency() {
    CurrencyDecl currency;
    currency.code = Word("currency code");
    if (!IsCode(currency.code, 3, 3)) Fail("'" + currency.code + "' is not a currency code");
    const std::string decimals = Word("decimals or -");
    currency.maxDecimals = decimals == "-" ? kAnyDecimals : Number(decimals, "decimals");
    currency.name = Text("currency name");
    if (HasWord()) {
      currency.countryCode = Word("country code");
      if (currency.countryCode == "-") currency.countryCode.clear();
    }
    currency.countryName = OptionalText();
    Options({});
    source_.currencies.push_back(std::move(currency));
  }

  void TypeName() {
    TypeNameDecl name;
    name.type = Word("message type");
    if (name.type.size() != 5 || name.type.compare(0, 2, "MT") != 0 || !IsCode(name.type.substr(2), 3, 3)) {
      Fail("'" + name.type + "' is not a message type (MTnnn)");
    }
    name.name = Text("message type name");
    Options({});
    source_.typeNames.push_back(std::move(name));
  }

  void Message() {
    if (message_ != kNone) Fail("one message per file");
    MessageDecl message;
    message.place = place_;
    message.type = Word("message type");
    if (message.type.size() != 5 || message.type.compare(0, 2, "MT") != 0 ||
        !std::all_of(message.type.begin() + 2, message.type.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      Fail("'" + message.type + "' is not a message type (MT and three digits)");
    }
    Options({});
    message.body.kind = SequenceDecl::Kind::kMessage;
    message.body.place = place_;
    source_.messages.push_back(std::move(message));
    message_ = source_.messages.size() - 1;
  }

  void Sequence(bool flat) {
    SequenceDecl& parent = CurrentSequence();
    // The structure is walked recursively later on; the parser keeps items at
    // 20 levels at most, so deeper nesting can only be a mistake.
    if (blocks_.size() >= kMaxNesting) Fail("sequences and groups nested too deeply");
    auto sequence = std::make_unique<SequenceDecl>();
    sequence->place = place_;
    if (!flat) sequence->id = Word("sequence name");
    sequence->mandatory = Status();
    sequence->repetitive = Flag("repeat");
    sequence->name = OptionalText();
    for (const Token& option : Options(flat ? std::initializer_list<const char*>{}
                                            : std::initializer_list<const char*>{"block"},
                                       &sequence->name)) {
      sequence->blockCode = option.value;
      if (!IsCode(option.value, 1, 16)) Fail("block code '" + option.value + "' is not 1 to 16 letters or digits");
    }
    sequence->kind = flat ? SequenceDecl::Kind::kGroup
                          : (sequence->blockCode.empty() ? SequenceDecl::Kind::kUndelimited
                                                         : SequenceDecl::Kind::kDelimited);
    Block block{Block::Kind::kSequence, sequence.get(), nullptr, place_};
    ElementDecl element;
    element.sequence = std::move(sequence);
    parent.elements.push_back(std::move(element));
    blocks_.push_back(block);
  }

  void Field() {
    SequenceDecl& parent = CurrentSequence();
    auto field = std::make_unique<FieldDecl>();
    field->place = place_;
    field->number = Number(Word("field number"), "field number");
    if (field->number == 0) Fail("field numbers start at 1");
    field->tag = Word("tag");
    const std::string& tag = field->tag;
    if (!IsTagNumber(tag) || tag.size() > 3 || (tag.size() == 3 && !IsUpper(tag[2]) && tag[2] != 'a')) {
      Fail("'" + tag + "' is not a field tag (NN, NNX or NNa)");
    }
    field->mandatory = Status();
    while (HasWord()) {
      const std::string word = Word("flag");
      if (word == "repeat") {
        field->repetitive = true;
      } else if (word == "grouped") {
        field->grouped = true;
      } else if (word == "open") {
        field->open = true;
      } else {
        Fail("unknown field flag '" + word + "'");
      }
    }
    field->name = OptionalText();
    std::vector<std::string> options;
    bool hasOptions = false;
    for (const Token& option : Options({"options", "wins-over"}, &field->name)) {
      if (option.key == "options") {
        hasOptions = true;
        options = SplitList(option.value);
      } else {
        field->winsOver = Number(option.value, "wins-over");
      }
    }
    if (field->grouped && !field->repetitive) Fail("'grouped' needs 'repeat'");
    if (tag.size() == 3 && tag[2] == 'a') {
      if (!hasOptions) Fail("tag " + tag + " needs options=");
      for (const std::string& letter : options) {
        if (letter == "-") {
          field->tags.push_back(tag.substr(0, 2));
        } else if (letter.size() == 1 && IsUpper(letter[0])) {
          field->tags.push_back(tag.substr(0, 2) + letter);
        } else {
          Fail("option '" + letter + "' is not a letter or '-'");
        }
      }
    } else {
      if (hasOptions && !(tag.size() == 3 && options.size() == 1 && options[0] == tag.substr(2))) {
        Fail("tag " + tag + " has no choice of options");
      }
      field->tags.push_back(tag);
    }
    for (std::size_t i = 0; i < field->tags.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (field->tags[i] == field->tags[j]) Fail("option given twice");
      }
    }
    lastField_ = field.get();
    ElementDecl element;
    element.field = std::move(field);
    parent.elements.push_back(std::move(element));
  }

  void Qualifier() {
    FieldDecl* field = lastField_;
    bool inList = !blocks_.empty() && blocks_.back().kind == Block::Kind::kOneOf;
    if (field == nullptr) Fail("'qualifier' belongs under a 'field'");
    QualifierDecl qualifier;
    qualifier.place = place_;
    qualifier.code = Word("qualifier");
    if (!IsCode(qualifier.code, 4, 4)) Fail("'" + qualifier.code + "' is not a four-character qualifier");
    if (inList) {
      qualifier.orList = listNumber_;
      qualifier.orListMandatory = listMandatory_;
      qualifier.mandatory = listMandatory_;
      if (HasWord() && (tokens_[next_].value == "M" || tokens_[next_].value == "O")) Status();
    } else {
      qualifier.mandatory = Status();
    }
    qualifier.repetitive = Flag("repeat");
    qualifier.name = OptionalText();
    for (const Token& option : Options({"options"}, &qualifier.name)) {
      for (const std::string& letter : SplitList(option.value)) {
        if (letter.size() != 1 || !IsUpper(letter[0])) Fail("option '" + letter + "' is not a letter");
        qualifier.options.push_back(letter);
      }
    }
    for (const QualifierDecl& seen : field->qualifiers) {
      if (seen.code == qualifier.code) Fail("qualifier " + qualifier.code + " given twice in field");
    }
    field->qualifiers.push_back(std::move(qualifier));
  }

  void OneOf() {
    if (lastField_ == nullptr) Fail("'oneof' belongs under a 'field'");
    if (!blocks_.empty() && blocks_.back().kind == Block::Kind::kOneOf) Fail("lists do not nest");
    listMandatory_ = Status();
    Options({});
    ++listNumber_;
    blocks_.push_back(Block{Block::Kind::kOneOf, nullptr, nullptr, place_});
    // The field stays current for the qualifiers of the list and after it.
    listField_ = lastField_;
  }

  void Details() {
    MessageDecl& message = CurrentMessage();
    if (!blocks_.empty()) Fail("'details' stands outside sequences");
    DetailsDecl details;
    details.place = place_;
    details.fieldNumber = Number(Word("field number"), "field number");
    details.tag = Word("tag");
    Options({});
    message.details.push_back(std::move(details));
    blocks_.push_back(Block{Block::Kind::kDetails, nullptr, &message.details.back(), place_});
  }

  void DetailLine() {
    if (blocks_.empty() || blocks_.back().kind != Block::Kind::kDetails) Fail("'line' belongs in 'details'");
    MLDetailDecl line;
    line.place = place_;
    line.fixNum = Number(Word("line number (0 for any)"), "line number");
    line.desc = OptionalText();
    bool hasKey = false, hasValue = false;
    for (const Token& option : Options({"key", "value", "type", "sign"}, &line.desc)) {
      if (option.key == "key") hasKey = true, line.keyRegex = option.value;
      if (option.key == "value") hasValue = true, line.detailRegex = option.value;
      if (option.key == "type") line.fieldType = Number(option.value, "type");
      if (option.key == "sign") line.signRegex = option.value;
    }
    if (!hasKey || !hasValue) Fail("a detail line needs key= and value=");
    blocks_.back().details->lines.push_back(std::move(line));
  }

  ReleaseSource& source_;
  SourcePlace place_;
  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kMaxNesting = 20;
  std::size_t message_ = kNone;  // index into source_.messages
  std::vector<Block> blocks_;
  FieldDecl* lastField_ = nullptr;  // fields live in unique_ptrs, so the address holds
  FieldDecl* listField_ = nullptr;
  std::size_t lastFormat_ = kNone;
  int listNumber_ = 0;
  bool listMandatory_ = false;
};

}  // namespace

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  std::string current;
  for (char c : text) {
    if (c == ',') {
      items.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  items.push_back(current);
  return items;
}

void ParseRuleText(std::string_view text, const std::string& fileName, ReleaseSource& source) {
  FileParser(fileName, source).Parse(text);
}

ReleaseSource ParseRuleFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw RuleSourceError("Rule source folder " + folder + " not found");
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".rules") files.push_back(entry.path().string());
  }
  if (error) throw RuleSourceError("Can't read rule source folder " + folder + ": " + error.message());
  std::sort(files.begin(), files.end());
  ReleaseSource source;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw RuleSourceError("Can't read rule source file " + file);
    ParseRuleText(text.str(), fs::path(file).filename().string(), source);
  }
  if (source.release.empty()) throw RuleSourceError("Rule source folder " + folder + " has no 'release' statement");
  return source;
}

}  // namespace rulec
