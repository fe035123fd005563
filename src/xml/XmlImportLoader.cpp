#include "xml/XmlImportLoader.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <mutex>
#include <streambuf>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "base/SException.h"
#include "xml/XmlLoadMessage.h"
#include "xml/XmlLoadScan.h"
#include "xml/XmlLoadStream.h"

namespace {

using xmlload::kErrorPrefix;

// Entities decoded; line ends and blanks inside values kept as written, so
// that every value reads back byte for byte. Texts are single-byte: no
// conversion.
constexpr unsigned kParseFlags = pugi::parse_escapes;

// Messages that share one storage (header texts and finished records).
constexpr int kMessagesPerStorage = 8192;

long LineOfOffset(std::string_view text, std::ptrdiff_t offset, long firstLine) {
  if (offset < 0) return firstLine;
  const std::size_t end = std::min(static_cast<std::size_t>(offset), text.size());
  return firstLine + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
}

[[noreturn]] void FailParse(const pugi::xml_parse_result& result, long line, int messageNumber) {
  if (result.status == pugi::status_no_document_element) {
    THROW_SEXCEPTION(std::string(kErrorPrefix) + "the document holds no element: not an XML document.");
  }
  std::string text = std::string(kErrorPrefix) + "not well-formed XML at line " + std::to_string(line);
  if (messageNumber > 0) text += ", message " + std::to_string(messageNumber);
  THROW_SEXCEPTION(text + " (" + result.description() + ").");
}

// The root element, which must be PMML; text or a second element beside it
// is not XML (pugixml lets them pass).
pugi::xml_node PmmlRoot(const pugi::xml_document& document, std::string_view text, long firstLine) {
  pugi::xml_node root;
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    const long line = LineOfOffset(text, node.offset_debug(), firstLine);
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      THROW_SEXCEPTION(std::string(kErrorPrefix) + "text outside the root element at line " + std::to_string(line) +
                       ": not an XML document.");
    }
    if (node.type() != pugi::node_element) continue;
    if (root) {
      THROW_SEXCEPTION(std::string(kErrorPrefix) + "a second root element <" + node.name() + "> at line " +
                       std::to_string(line) + ".");
    }
    root = node;
  }
  if (!root) THROW_SEXCEPTION(std::string(kErrorPrefix) + "the document holds no element: not an XML document.");
  if (std::string_view(root.name()) != "PMML") {
    THROW_SEXCEPTION(std::string(kErrorPrefix) + "the root element is <" + root.name() + ">, not <PMML>.");
  }
  return root;
}

// A text read as a stream, without a copy.
class TextSource : public std::streambuf {
 public:
  explicit TextSource(std::string_view text) { Reset(text); }
  void Reset(std::string_view text) {
    char* begin = const_cast<char*>(text.data());  // only read
    setg(begin, begin, begin + text.size());
  }
};

// Room for the messages the import tag announces, so that they are not moved
// as the list grows; a count that is not a number or is implausible is left
// to the check of the whole import element.
void Reserve(const std::string& importTag, SwiftImport& import) {
  constexpr int kMostReserved = 1 << 20;
  pugi::xml_document tag;
  std::string text = importTag;
  if (text.size() < 2 || text[text.size() - 2] != '/') text += "</import>";
  if (!tag.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8)) return;
  const int count = std::atoi(xmlload::FindAttribute(tag.document_element(), "msgCount").value());
  if (count > 0) import.messages.reserve(static_cast<std::size_t>(std::min(count, kMostReserved)));
}

// Messages read (cut and scanned) on a second thread while this one builds
// them. A batch holds copies of its messages' texts, so the reader's piece
// may move on; batches go round between a free and a full queue, which bounds
// the memory to kBatches of them.
class ReadAhead {
 public:
  struct Entry {
    std::size_t scanned;  // index into Batch::scanned, or kCut: a cut text for pugixml
    std::size_t offset;   // of its text in Batch::text
    std::size_t size;
    long line;
    int number;
  };
  static constexpr std::size_t kCut = static_cast<std::size_t>(-1);
  struct Batch {
    std::vector<xmlload::ScannedMessage> scanned;  // kept between rounds for their room
    std::size_t used = 0;
    std::vector<Entry> entries;
    std::string text;
    bool last = false;
    std::exception_ptr error;  // what ended the reading, after the entries
  };

  ReadAhead(xmlload::ImportDocumentCutter& cutter, xmlload::MessageScanner& scanner)
      : cutter_(cutter), scanner_(scanner) {
    for (auto& batch : batches_) {
      batch = std::make_unique<Batch>();
      batch->text.reserve(kBatchText);
      free_.push_back(batch.get());
    }
    try {
      thread_ = std::thread([this] { Read(); });
    } catch (const std::system_error&) {
      // No thread to be had: the caller reads on alone.
    }
  }
  ~ReadAhead() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  bool Started() const { return thread_.joinable(); }

  // The next batch in document order; waits for it.
  Batch* Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !full_.empty(); });
    Batch* batch = full_.front();
    full_.pop_front();
    return batch;
  }
  void Done(Batch* batch) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      free_.push_back(batch);
    }
    changed_.notify_all();
  }

 private:
  static constexpr int kBatches = 4;
  static constexpr std::size_t kBatchMessages = 256;
  static constexpr std::size_t kBatchText = std::size_t{2} << 20;

  Batch* TakeFree() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
    if (stop_) return nullptr;
    Batch* batch = free_.front();
    free_.pop_front();
    batch->used = 0;
    batch->entries.clear();
    batch->text.clear();
    batch->last = false;
    batch->error = nullptr;
    return batch;
  }
  void Push(Batch* batch) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      full_.push_back(batch);
    }
    changed_.notify_all();
  }

  void Read() {
    Batch* batch = TakeFree();
    if (batch == nullptr) return;
    try {
      xmlload::MessageFragment fragment;
      while (cutter_.Next(fragment)) {
        if (!batch->entries.empty() && (batch->entries.size() == kBatchMessages ||
                                        batch->text.size() + fragment.size > batch->text.capacity())) {
          Push(batch);
          if ((batch = TakeFree()) == nullptr) return;
        }
        // An empty batch may grow for a long message; nothing views it yet.
        if (batch->text.capacity() < fragment.size) batch->text.reserve(fragment.size);
        const std::size_t offset = batch->text.size();
        batch->text.append(fragment.text, fragment.size);
        Entry entry{kCut, offset, fragment.size, fragment.line, fragment.number};
        if (fragment.scanned) {
          if (batch->used == batch->scanned.size()) batch->scanned.emplace_back();
          xmlload::ScannedMessage& scanned = batch->scanned[batch->used];
          scanner_.Swap(scanned);
          scanned.Move(fragment.text, batch->text.data() + offset);
          entry.scanned = batch->used++;
        }
        batch->entries.push_back(entry);
      }
    } catch (...) {
      batch->error = std::current_exception();
    }
    batch->last = true;
    Push(batch);
  }

  xmlload::ImportDocumentCutter& cutter_;
  xmlload::MessageScanner& scanner_;
  std::unique_ptr<Batch> batches_[kBatches];
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch*> free_;
  std::deque<Batch*> full_;
  bool stop_ = false;
  std::thread thread_;
};

// Small documents are read on the calling thread alone; one of more messages
// than this reads the rest ahead on a second thread where there is a core for it.
constexpr int kMessagesBeforeReadAhead = 128;

SwiftImport LoadImport(std::istream& in) {
  xmlload::ImportDocumentCutter cutter(in);
  xmlload::MessageScanner scanner;
  cutter.UseScanner(&scanner);
  xmlload::MessageReader reader;
  SwiftImport import;
  std::shared_ptr<MessageStorage> storage;
  pugi::xml_document document;
  auto add = [&](const xmlload::ScannedMessage* scanned, char* text, std::size_t size, long line, int number) {
    if (number % kMessagesPerStorage == 1) storage = std::make_shared<MessageStorage>();
    if (scanned != nullptr) {
      import.AddMessage(reader.Build(*scanned, storage));
      return;
    }
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(text, size, kParseFlags, pugi::encoding_utf8);
    if (!parsed) FailParse(parsed, LineOfOffset(std::string_view(text, size), parsed.offset, line), number);
    const xmlload::Place place{std::string_view(text, size), line, number};
    import.AddMessage(reader.Read(document.document_element(), place, storage));
  };

  xmlload::MessageFragment fragment;
  bool more = true;
  while (more && (more = cutter.Next(fragment))) {
    if (fragment.number == 1) Reserve(cutter.ImportTag(), import);
    add(fragment.scanned ? &scanner.Message() : nullptr, fragment.text, fragment.size, fragment.line,
        fragment.number);
    if (fragment.number == kMessagesBeforeReadAhead && std::thread::hardware_concurrency() > 1) break;
  }
  if (more) {
    ReadAhead ahead(cutter, scanner);
    while (!ahead.Started() && cutter.Next(fragment)) {
      add(fragment.scanned ? &scanner.Message() : nullptr, fragment.text, fragment.size, fragment.line,
          fragment.number);
    }
    for (bool last = !ahead.Started(); !last;) {
      ReadAhead::Batch* batch = ahead.Next();
      for (const ReadAhead::Entry& e : batch->entries) {
        add(e.scanned == ReadAhead::kCut ? nullptr : &batch->scanned[e.scanned], batch->text.data() + e.offset,
            e.size, e.line, e.number);
      }
      last = batch->last;
      const std::exception_ptr error = batch->error;
      ahead.Done(batch);
      if (error) std::rethrow_exception(error);
    }
  }
  document.reset();

  const std::string& outline = cutter.Outline();
  const pugi::xml_parse_result parsed =
      document.load_buffer(outline.data(), outline.size(), kParseFlags, pugi::encoding_utf8);
  if (!parsed) FailParse(parsed, cutter.OutlineLine(static_cast<std::size_t>(parsed.offset)), 0);
  const pugi::xml_node root = PmmlRoot(document, std::string_view(), 1);
  const pugi::xml_node element = root.child("import");
  if (!element) THROW_SEXCEPTION(std::string(kErrorPrefix) + "the PMML element holds no import element.");
  const auto offset = element.offset_debug();
  const xmlload::Place place{std::string_view(), cutter.OutlineLine(offset < 0 ? 0 : static_cast<std::size_t>(offset)),
                             0};
  const std::string_view importId = xmlload::FindAttribute(element, "importId").value();
  if (!importId.empty()) import.importId = ObjectId(importId);
  import.messageCount = xmlload::ReadInteger(element, "msgCount", place);
  import.errorCount = xmlload::ReadInteger(element, "errCount", place);
  import.status = xmlload::ReadInteger(element, "status", place);
  import.timeStamp = xmlload::FindAttribute(element, "timeStamp").value();
  import.fileName = xmlload::FindAttribute(element, "fileName").value();
  for (SwiftParsedMessage& message : import.messages) message.importId = import.importId;
  return import;
}

}  // namespace

SwiftImport LoadImportXml(std::istream& in) {
  try {
    return LoadImport(in);
  } catch (const std::bad_alloc&) {
    THROW_SEXCEPTION("Cannot allocate memory to read XML file. (position " +
                     std::to_string(static_cast<long long>(in.tellg())) + ")");
  } catch (const std::length_error& e) {
    // The model's tables of distinct descriptions are full.
    THROW_SEXCEPTION(std::string(kErrorPrefix) + e.what() + ".");
  }
}

SwiftImport LoadImportXmlFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) THROW_SEXCEPTION(std::string(kErrorPrefix) + "the file " + path + " cannot be opened.");
  return LoadImportXml(in);
}

struct MessageXmlLoader::State {
  // One stream for every document: making a stream costs more than a small
  // document's check.
  TextSource source{std::string_view()};
  std::istream in{&source};
  xmlload::MessageScanner scanner;
  xmlload::MessageReader reader;
  pugi::xml_document document;
  pugi::xml_document outline;
  std::shared_ptr<MessageStorage> storage;
  int loaded = 0;

  std::shared_ptr<MessageStorage>& StorageOfNext(bool share) {
    if (share && loaded++ % kMessagesPerStorage == 0) storage = std::make_shared<MessageStorage>();
    return storage;
  }
};

MessageXmlLoader::MessageXmlLoader(bool shareStorage) : state_(std::make_unique<State>()), shareStorage_(shareStorage) {}
MessageXmlLoader::~MessageXmlLoader() = default;

SwiftParsedMessage MessageXmlLoader::Load(std::string_view text) {
  // The quick way takes a document whose only msg element the scanner reads
  // and whose rest is a plain PMML root; anything else, and every failure,
  // goes the full way, which then reports as it always does.
  try {
    state_->source.Reset(text);
    state_->in.clear();
    xmlload::ImportDocumentCutter cutter(state_->in, xmlload::ImportDocumentCutter::Messages::kOfRoot);
    cutter.UseScanner(&state_->scanner);
    xmlload::MessageFragment fragment;
    if (cutter.Next(fragment) && fragment.scanned) {
      SwiftParsedMessage message = state_->reader.Build(state_->scanner.Message(), state_->StorageOfNext(shareStorage_));
      const std::string& outline = cutter.Outline();
      if (!cutter.Next(fragment) &&
          state_->outline.load_buffer(outline.data(), outline.size(), kParseFlags, pugi::encoding_utf8)) {
        PmmlRoot(state_->outline, std::string_view(), 1);
        return message;
      }
    }
  } catch (const SException&) {
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return LoadFully(text);
}

SwiftParsedMessage MessageXmlLoader::LoadFully(std::string_view text) {
  try {
    // The markup outside the elements is checked as in an import document
    // (pugixml lets text beside the root pass).
    state_->source.Reset(text);
    state_->in.clear();
    xmlload::ImportDocumentCutter cutter(state_->in);
    xmlload::MessageFragment ignored;
    while (cutter.Next(ignored)) {
    }
    pugi::xml_document& document = state_->document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
    if (!parsed) FailParse(parsed, LineOfOffset(text, parsed.offset, 1), 0);
    const pugi::xml_node msg = PmmlRoot(document, text, 1).child("msg");
    if (!msg) THROW_SEXCEPTION(std::string(kErrorPrefix) + "the PMML element holds no msg element.");
    return state_->reader.Read(msg, xmlload::Place{text, 1, 0}, state_->StorageOfNext(shareStorage_));
  } catch (const std::bad_alloc&) {
    THROW_SEXCEPTION("Cannot allocate memory to read XML file.");
  } catch (const std::length_error& e) {
    THROW_SEXCEPTION(std::string(kErrorPrefix) + e.what() + ".");
  }
}

SwiftParsedMessage LoadMessageXml(std::string_view text) { return MessageXmlLoader(false).Load(text); }
