#include "xml/XmlLoadStream.h"

#include <algorithm>
#include <cstring>

#include "base/SException.h"
#include "xml/XmlLoadMessage.h"
#include "xml/XmlLoadScan.h"

namespace xmlload {
namespace {

constexpr std::size_t kFirstPiece = std::size_t{64} << 10;
constexpr std::size_t kPiece = std::size_t{1} << 20;

// Line feeds in [begin, end).
long Lines(const char* begin, const char* end) {
  long lines = 0;
  while (begin < end && (begin = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)))) !=
         nullptr) {
    ++lines;
    ++begin;
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A byte that may start an element name (Latin-1 and UTF-8 bytes included).
bool StartsName(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}

}  // namespace

ImportDocumentCutter::ImportDocumentCutter(std::istream& in, Messages messages) : in_(in), messagesOf_(messages) {}

bool ImportDocumentCutter::Fill() {
  if (eof_) return false;
  if (start_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
    pos_ -= start_;
    end_ -= start_;
    start_ = 0;
  }
  // Small documents (one message) cost a small buffer; a long stream is read
  // in pieces growing to kPiece.
  std::size_t wanted = capacity_ == 0 ? kFirstPiece : capacity_;
  if (++fills_ > 4 && wanted < kPiece) wanted *= 2;
  while (wanted - end_ < kFirstPiece / 2) wanted *= 2;
  if (wanted > capacity_) {
    auto grown = std::make_unique_for_overwrite<char[]>(wanted);
    if (end_ > 0) std::memcpy(grown.get(), buffer_.get(), end_);
    buffer_ = std::move(grown);
    capacity_ = wanted;
  }
  in_.read(buffer_.get() + end_, static_cast<std::streamsize>(capacity_ - end_));
  const auto got = static_cast<std::size_t>(in_.gcount());
  if (in_.bad()) Fail(end_, "the document cannot be read.");
  // XML has no NUL byte, and pugixml would end a name or value there.
  if (const void* nul = std::memchr(buffer_.get() + end_, '\0', got); nul != nullptr) {
    end_ += got;
    Fail(static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.get()),
         "a NUL byte: not an XML document.");
  }
  end_ += got;
  if (got == 0) eof_ = true;
  return got > 0;
}

void ImportDocumentCutter::KeepUpTo(std::size_t to) {
  outline_.append(buffer_.get() + start_, to - start_);
  line_ += Lines(buffer_.get() + start_, buffer_.get() + to);
  start_ = to;
  pos_ = std::max(pos_, to);
}

long ImportDocumentCutter::LineAt(std::size_t offset) const {
  offset = std::clamp(offset, start_, end_);
  return line_ + Lines(buffer_.get() + start_, buffer_.get() + offset);
}

long ImportDocumentCutter::OutlineLine(std::size_t offset) const {
  offset = std::min(offset, outline_.size());
  long line = 1 + static_cast<long>(std::count(outline_.begin(), outline_.begin() + static_cast<long>(offset), '\n'));
  const auto after = std::upper_bound(cuts_.begin(), cuts_.end(), offset,
                                      [](std::size_t o, const Cut& cut) { return o < cut.outlineOffset; });
  if (after != cuts_.begin()) line += std::prev(after)->linesRemoved;
  return line;
}

void ImportDocumentCutter::Fail(std::size_t offset, const std::string& what) const {
  THROW_SEXCEPTION(std::string(kErrorPrefix) + "line " + std::to_string(LineAt(offset)) + ": " + what);
}

void ImportDocumentCutter::CheckOutsideText(std::size_t from, std::size_t to) const {
  if (!open_.empty()) return;
  for (std::size_t i = from; i < to; ++i) {
    if (IsBlank(buffer_[i])) continue;
    Fail(i, rootSeen_ ? "text after the end of the PMML element." : "text before the root element: not an XML document.");
  }
}

bool ImportDocumentCutter::Markup(std::size_t at, bool inMessage, std::size_t* end) {
  const char* b = buffer_.get();
  const std::size_t n = end_;
  startTag_ = endTag_ = emptyTag_ = false;
  name_ = std::string_view();
  auto find = [&](std::size_t from, std::string_view what) -> std::size_t {
    if (from > n) return std::string_view::npos;
    const std::string_view rest(b + from, n - from);
    const std::size_t found = rest.find(what);
    return found == std::string_view::npos ? found : from + found + what.size();
  };
  if (at + 2 > n) return false;
  const char second = b[at + 1];
  if (second == '?') {
    const std::size_t e = find(at + 2, "?>");
    if (e == std::string_view::npos) return false;
    *end = e;
    return true;
  }
  if (second == '!') {
    constexpr std::string_view kComment = "<!--";
    constexpr std::string_view kCData = "<![CDATA[";
    const std::string_view head(b + at, std::min(n - at, kCData.size()));
    if (head.size() < kComment.size()) return false;
    if (head.substr(0, kComment.size()) == kComment) {
      const std::size_t e = find(at + kComment.size(), "-->");
      if (e == std::string_view::npos) return false;
      *end = e;
      return true;
    }
    if (kCData.substr(0, head.size()) == head) {
      if (head.size() < kCData.size()) return false;
      if (!inMessage && open_.empty()) Fail(at, "a CDATA section outside the root element: not an XML document.");
      const std::size_t e = find(at + kCData.size(), "]]>");
      if (e == std::string_view::npos) return false;
      *end = e;
      return true;
    }
    // A declaration (the document type): quoted texts and an internal subset
    // in brackets may hold ">".
    if (!inMessage && (rootSeen_ || !open_.empty())) Fail(at, "a declaration after the start of the root element.");
    int brackets = 0;
    for (std::size_t p = at + 2; p < n; ++p) {
      const char c = b[p];
      if (c == '"' || c == '\'') {
        const void* close = std::memchr(b + p + 1, c, n - p - 1);
        if (close == nullptr) return false;
        p = static_cast<std::size_t>(static_cast<const char*>(close) - b);
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      } else if (c == '>' && brackets <= 0) {
        *end = p + 1;
        return true;
      }
    }
    return false;
  }
  const bool closing = second == '/';
  const std::size_t nameStart = at + (closing ? 2 : 1);
  std::size_t p = nameStart;
  while (p < n && !IsBlank(b[p]) && b[p] != '/' && b[p] != '>' && b[p] != '<') ++p;
  if (p == n) return false;
  if (p == nameStart || !StartsName(b[nameStart])) Fail(at, "a \"<\" that starts no tag.");
  name_ = std::string_view(b + nameStart, p - nameStart);
  for (; p < n; ++p) {
    const char c = b[p];
    if (c == '>') {
      *end = p + 1;
      if (closing) {
        endTag_ = true;
      } else if (b[p - 1] == '/') {
        emptyTag_ = true;
      } else {
        startTag_ = true;
      }
      return true;
    }
    if (c == '<') Fail(p, "a \"<\" inside the tag <" + std::string(name_) + ">.");
    if (!closing && (c == '"' || c == '\'')) {
      const void* close = std::memchr(b + p + 1, c, n - p - 1);
      if (close == nullptr) return false;
      p = static_cast<std::size_t>(static_cast<const char*>(close) - b);
    }
  }
  return false;
}

bool ImportDocumentCutter::Next(MessageFragment& fragment) {
  for (;;) {
    if (pos_ == end_ || std::memchr(buffer_.get() + pos_, '<', end_ - pos_) == nullptr) {
      CheckOutsideText(pos_, end_);
      KeepUpTo(end_);
      if (!Fill()) {
        if (!open_.empty()) Fail(end_, "the document ends before the end tag </" + open_.back() + ">.");
        if (!rootSeen_) Fail(end_, "the document holds no element: not an XML document.");
        return false;
      }
      // A byte order mark may open the document.
      if (!started_ && end_ - start_ >= 3 && std::memcmp(buffer_.get() + start_, "\xEF\xBB\xBF", 3) == 0) {
        start_ = pos_ = start_ + 3;
      }
      started_ = true;
      continue;
    }
    const auto at = static_cast<std::size_t>(
        static_cast<const char*>(std::memchr(buffer_.get() + pos_, '<', end_ - pos_)) - buffer_.get());
    CheckOutsideText(pos_, at);
    pos_ = at;
    std::size_t end = 0;
    if (!Markup(at, false, &end)) {
      KeepUpTo(at);
      if (!Fill()) Fail(end_, "the document ends inside a tag.");
      continue;
    }
    if (startTag_ || emptyTag_) {
      if (open_.empty()) {
        if (rootSeen_) Fail(at, "a second root element <" + std::string(name_) + ">.");
        if (name_ != "PMML") Fail(at, "the root element is <" + std::string(name_) + ">, not <PMML>.");
        rootSeen_ = true;
      }
      const bool ofImport = messagesOf_ == Messages::kOfImport;
      if (name_ == "msg" && (ofImport ? open_.size() == 2 && imports_ == 1 && open_[1] == "import" : open_.size() == 1)) {
        const bool empty = emptyTag_;
        std::size_t start = at;
        if (scanner_ != nullptr && ScanMessage(&start, fragment)) return true;
        CutMessage(start, end - at + start, empty, fragment);
        return true;
      }
      if (open_.size() == 1 && name_ == "import" && ++imports_ == 1) importTag_.assign(buffer_.get() + at, end - at);
      if (startTag_) open_.emplace_back(name_);
    } else if (endTag_) {
      if (open_.empty()) Fail(at, "the end tag </" + std::string(name_) + "> closes no element.");
      if (open_.back() != name_) {
        Fail(at, "the end tag </" + std::string(name_) + "> does not close <" + open_.back() + ">.");
      }
      open_.pop_back();
    }
    pos_ = end;
  }
}

bool ImportDocumentCutter::ScanMessage(std::size_t* start, MessageFragment& fragment) {
  for (;;) {
    std::size_t size = 0;
    long lines = 0;
    switch (scanner_->Scan(buffer_.get() + *start, buffer_.get() + end_, &size, &lines)) {
      case MessageScanner::Result::kDone: {
        KeepUpTo(*start);
        const long line = line_;
        line_ += lines;
        linesRemoved_ += lines;
        cuts_.push_back({outline_.size(), linesRemoved_});
        fragment = {buffer_.get() + *start, size, line, ++messages_, true};
        start_ = pos_ = *start + size;
        return true;
      }
      case MessageScanner::Result::kOther:
        return false;
      case MessageScanner::Result::kMore:
        break;
    }
    KeepUpTo(*start);
    const bool more = Fill();
    *start = start_;
    if (!more) return false;
  }
}

void ImportDocumentCutter::CutMessage(std::size_t start, std::size_t tagEnd, bool empty, MessageFragment& fragment) {
  KeepUpTo(start);
  const long line = line_;
  const int number = ++messages_;
  auto cutShort = [&]() {
    THROW_SEXCEPTION(std::string(kErrorPrefix) + "the document ends at line " + std::to_string(LineAt(end_)) +
                     " inside message " + std::to_string(number) + " (begun at line " + std::to_string(line) +
                     "): its end tag </msg> is missing.");
  };
  std::size_t p = tagEnd;
  for (int depth = empty ? 0 : 1; depth > 0;) {
    const void* lt = p < end_ ? std::memchr(buffer_.get() + p, '<', end_ - p) : nullptr;
    if (lt == nullptr) {
      const std::size_t offset = end_ - start_;
      if (!Fill()) cutShort();
      p = start_ + offset;
      continue;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(lt) - buffer_.get());
    std::size_t end = 0;
    if (!Markup(at, true, &end)) {
      const std::size_t offset = at - start_;
      if (!Fill()) cutShort();
      p = start_ + offset;
      continue;
    }
    if (startTag_) ++depth;
    if (endTag_) --depth;
    p = end;
  }
  const auto lines = Lines(buffer_.get() + start_, buffer_.get() + p);
  line_ += lines;
  linesRemoved_ += lines;
  cuts_.push_back({outline_.size(), linesRemoved_});
  fragment = {buffer_.get() + start_, p - start_, line, number, false};
  start_ = pos_ = p;
}

}  // namespace xmlload
