#include "xml/ImportXmlWriterSink.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace {
constexpr std::size_t kSpillSize = 1 << 20;
}

ImportXmlWriterSink::ImportXmlWriterSink(std::ostream& target, MatchKeyFunction matchKey)
    : target_(target), matchKey_(std::move(matchKey)) {}

void ImportXmlWriterSink::Fail(const std::string& what) {
  error_ = what + ": " + std::strerror(errno);
  spill_.reset();
}

void ImportXmlWriterSink::Begin(SwiftImport& /*import*/, const std::string& /*path*/) {
  index_ = 0;
  failures_.clear();
  error_.clear();
  buffer_.clear();
  spill_.reset(std::tmpfile());
  if (!spill_) Fail("Cannot make a temporary file for the import document");
}

void ImportXmlWriterSink::Spill() {
  if (spill_ && buffer_.size() > 0 &&
      std::fwrite(buffer_.view().data(), 1, buffer_.size(), spill_.get()) != buffer_.size()) {
    Fail("Cannot write the temporary file of the import document");
  }
  buffer_.clear();
}

ImportSink::Result ImportXmlWriterSink::Consume(SwiftImport& /*import*/, const ImportChunk& chunk) {
  if (!spill_) return Result::kGoOn;
  for (const SwiftParsedMessage& message : chunk.messages) {
    importxml::AppendMessage(message, index_++, matchKey_, buffer_, &failures_);
    if (buffer_.size() >= kSpillSize) Spill();
  }
  return Result::kGoOn;
}

void ImportXmlWriterSink::Finish(SwiftImport& import, bool complete) {
  if (!complete || !spill_) {
    spill_.reset();
    buffer_.clear();
    return;
  }
  Spill();
  if (!spill_) return;
  if (std::fflush(spill_.get()) != 0 || std::fseek(spill_.get(), 0, SEEK_SET) != 0) {
    Fail("Cannot read back the temporary file of the import document");
    return;
  }
  importxml::Put(target_, importxml::DocumentStart(import, std::time(nullptr)));
  char block[1 << 16];
  std::size_t n;
  while (target_ && (n = std::fread(block, 1, sizeof block, spill_.get())) > 0) {
    importxml::Put(target_, std::string_view(block, n));
  }
  if (std::ferror(spill_.get())) Fail("Cannot read back the temporary file of the import document");
  if (target_) importxml::Put(target_, importxml::DocumentEnd());
  spill_.reset();
}
