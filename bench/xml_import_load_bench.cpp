// Loading an import document of the generator's 100,000-message mix with
// LoadImportXml: messages/s, cold and warm, and peak memory, next to the peak
// memory that one pugixml DOM of the whole document takes.
//
//   xml_import_load_bench [--runs=N] [--keep=1] [FILE]
//
// FILE is a message file (default: the generator's 100,000-message mix). The
// benchmark parses it with the shipped rule base and writes its import
// document with an input maker of its own (below, in the document layout the
// loader reads), then loads the document in a fresh process (first load cold,
// N more warm, default 3) and builds one whole DOM of it in another. Every
// load is checked before any figure is printed: the loaded messages must
// describe as the parse does (counts of messages, types, items, lines and
// attributes and the parse benchmark's tree hash, pinned for the default
// input). --keep=1 keeps the document (its path is printed) for profiling:
//   xml_import_load_bench --child=load --runs=N --reference=... --document=PATH
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <pugixml.hpp>

#include "BenchProfile.h"
#include "BenchUtil.h"
#include "base/Platform.h"
#include "base/SettingsStore.h"
#include "import/SwiftParser.h"
#include "rules/GeneralTools.h"
#include "xml/XmlImportLoader.h"
#include "xml/XmlLoadScan.h"
#include "xml/XmlLoadStream.h"

namespace {

// The parse benchmark's reference of the default input; the loaded messages
// carry no file number, so each is hashed under its position, which is its
// number in the file.
const bench::Figures kReference = {
    {"messages", 100000},   {"MT103", 33334},     {"MT940", 33333},         {"MT540", 33333},
    {"items", 1732512},     {"sequences", 299726}, {"fields", 1432786},     {"lines", 1599455},
    {"attributes", 2931152}, {"hash", 0x4d83f85b35609169ULL},
};

// One Tally is shared by all messages of an import, so its counts and hash cover the whole import
// in message order.
struct Tally {
  std::uint64_t items = 0, sequences = 0, fields = 0, lines = 0, attributes = 0;
  bench::Hash hash;
};

// Walks items depth first. Each item adds its tag and level; a sequence also adds its name and
// wraps its children in "(" and ")", so the same items nested differently hash differently. Items
// counts sequences and fields together: 299,726 + 1,432,786 = 1,732,512 in the reference.
void Walk(const ItemRange& items, Tally& t) {
  for (const MessageItem& item : items) {
    ++t.items;
    t.hash.AddField(item.tag());
    t.hash.AddNumber(item.level());
    if (const auto sequence = item.AsSequence()) {
      ++t.sequences;
      t.hash.AddField(sequence->name());
      t.hash.Add("(");
      Walk(sequence->children(), t);
      t.hash.Add(")");
    } else if (const auto field = item.AsField()) {
      ++t.fields;
      t.hash.AddField(field->qualifier());
      for (const FieldLine& line : field->lines()) {
        ++t.lines;
        t.hash.AddField(line.value());
        // Each attribute adds its number, data type and value, in that order. Changing the order
        // changes the pinned hash.
        for (const LineAttribute& attribute : line.attributes()) {
          ++t.attributes;
          t.hash.AddNumber(attribute.number());
          t.hash.AddNumber(attribute.dataType());
          t.hash.AddField(attribute.value());
        }
      }
    }
  }
}

// Counts messages by type in the fixed order MT103, MT940, MT540. A message of any other type
// counts only under "messages".
bench::Figures Describe(const SwiftImport& import) {
  std::uint64_t types[3] = {0, 0, 0};
  Tally t;
  int position = 0;
  for (const SwiftParsedMessage& m : import.messages) {
    if (m.messageType == "MT103") ++types[0];
    if (m.messageType == "MT940") ++types[1];
    if (m.messageType == "MT540") ++types[2];
    // Positions start at 1, so the first message hashes under 1.
    t.hash.AddNumber(++position);
    t.hash.AddField(m.messageType);
    // loadError and errorText are hashed too, so a load that marks a message as failed changes the
    // hash even when the tree is the same.
    t.hash.AddNumber(m.loadError);
    t.hash.AddField(m.errorText);
    Walk(m.items(), t);
  }
  return {{"messages", import.messages.size()},
          {"MT103", types[0]},
          {"MT940", types[1]},
          {"MT540", types[2]},
          {"items", t.items},
          {"sequences", t.sequences},
          {"fields", t.fields},
          {"lines", t.lines},
          {"attributes", t.attributes},
          {"hash", t.hash.value()}};
}

// ---- the benchmark's own input maker: the import document, line by line ----

class DocumentMaker {
 public:
  // Keeps only a reference to out, so the stream must outlive the maker.
  explicit DocumentMaker(std::ostream& out) : out_(out) {}

  // Writes the prolog, the PMML root and one import element with the import's counts, status, file
  // name and id, then each message in order. The timeStamp is fixed text, so the document does not
  // depend on when it is made.
  void Write(const SwiftImport& import) {
    out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<PMML version=\"3.0\" xmlns=\"http://www.dmg.org/PMML-3_0\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema_instance\">\n";
    out_ << "<import msgCount=\"" << import.messageCount << "\" errCount=\"" << import.errorCount
         << "\" status=\"" << import.status << "\" timeStamp=\"14.12.2026 12:00:00\" fileName=\""
         << E(import.fileName) << "\" importId=\"" << import.importId.Text() << "\" >\n";
    for (const SwiftParsedMessage& m : import.messages) Message(m);
    out_ << "</import>\n</PMML>\n";
  }

 private:
  // Entity-encodes a text so it can stand inside a double-quoted attribute value.
  std::string E(std::string_view text) { return generaltools::XmlEntitiesEncode(text); }

  // Each msg holds four header elements built from the message's header records, followed by its
  // items in order.
  void Message(const SwiftParsedMessage& m) {
    out_ << "<msg type=\"" << m.messageType << "\" descr=\"" << E(m.description) << "\" matchKey=\""
         << E(m.matchKey) << "\" loadErr=\"" << m.loadError << "\" errText=\"" << E(m.errorText) << "\" >\n";
    const BasicHeaderRecord b = m.BasicHeader();
    out_ << "<basicHeader appIdentif=\"" << E(b.applicationIdentifier) << "\" blkIdentif=\""
         << E(b.blockIdentifier) << "\" ltIdentif=\"" << E(b.ltAddress) << "\" seqNum=\"" << E(b.sequenceNumber)
         << "\" serviceIdentif=\"" << E(b.serviceIdentifier) << "\" sessionNum=\"" << E(b.sessionNumber)
         << "\" />\n";
    const ApplicationHeaderRecord a = m.ApplicationHeader();
    out_ << "<applHeader blkIdentif=\"" << E(a.blockIdentifier) << "\" delivMonitoring=\""
         << E(a.deliveryMonitoring) << "\" inOutIdentif=\"" << E(a.inputOutputIdentifier) << "\" inpTime=\""
         << E(a.inputTime) << "\" msgPrio=\"" << E(a.messagePriority) << "\" msgType=\"" << E(a.messageType)
         << "\" mir=\"" << E(a.mir) << "\" obsPeriod=\"" << E(a.obsolescencePeriod) << "\" outpDate=\""
         << E(a.outputDate) << "\" outpTime=\"" << E(a.outputTime) << "\" receiversAddr=\""
         << E(a.receiversAddress) << "\" />\n";
    const UserHeaderRecord u = m.UserHeader();
    out_ << "<userHeader tag103=\"" << E(u.serviceIdentifier) << "\" tag108=\"" << E(u.messageUserReference)
         << "\" tag113=\"" << E(u.bankingPriority) << "\" tag115=\"" << E(u.addresseeInformation)
         << "\" tag119=\"" << E(u.validationFlag) << "\" />\n";
    const TrailerRecord t = m.Trailer();
    out_ << "<trailer chk=\"" << E(t.chk) << "\" dlm=\"" << E(t.dlm) << "\" mac=\"" << E(t.mac) << "\" mrf=\""
         << E(t.mrf) << "\" pac=\"" << E(t.pac) << "\" pde=\"" << E(t.pde) << "\" pdm=\"" << E(t.pdm)
         << "\" sys=\"" << E(t.sys) << "\" tng=\"" << E(t.tng) << "\" />\n";
    for (const MessageItem& item : m.items()) Item(item);
    out_ << "</msg>\n";
  }

  // A field writes its lines and their attributes. Any other item is taken as a sequence, and its
  // children are written recursively. Both branches share the closing tag at the end.
  void Item(const MessageItem& item) {
    if (const auto field = item.AsField()) {
      // The lvl and level attributes both carry item.level().
      out_ << "<msgItem fld=\"1\" tag=\"" << item.tag() << "\" qlf=\"" << field->qualifier() << "\" desc=\""
           << E(item.shortDescription()) << "\" lvl=\"" << item.level() << "\" tagno=\"" << item.tagNo()
           << "\" level=\"" << item.level() << "\" fln=\"" << field->fieldLine() << "\">\n";
      for (const FieldLine& line : field->lines()) {
        out_ << "<line value=\"" << E(line.value()) << "\" seqn=\"" << line.lineNumber() << "\">\n";
        for (const LineAttribute& a : line.attributes()) {
          // The data type is written by name through DataTypeName, not as its number.
          out_ << "  <attr value=\"" << E(a.value()) << "\" desc=\"" << E(a.description()) << "\" type=\""
               << generaltools::DataTypeName(a.dataType()) << "\" num=\"" << a.number() << "\" msgLn=\""
               << a.messageLine() << "\" />\n";
        }
        out_ << "</line>\n";
      }
    } else {
      const SequenceItem sequence = *item.AsSequence();
      out_ << "<msgItem fld=\"0\" name=\"" << sequence.name() << "\" desc=\"" << E(item.shortDescription())
           << "\" tag=\"" << item.tag() << "\" tagno=\"" << item.tagNo() << "\" seqlevel=\"" << item.level()
           << "\" >\n";
      for (const MessageItem& child : sequence.children()) Item(child);
    }
    out_ << "</msgItem>\n";
  }

  std::ostream& out_;
};

// Gives the parser a temporary profile that holds the shipped rules path and fixed parser checks.
void UseShippedRules() {
  std::string profile = platform::TempFolder() + "/xml_import_load_bench_XXXXXX";
  if (mkdtemp(profile.data()) == nullptr) {
    std::perror(profile.c_str());
    std::exit(2);
  }
  // Static because a lambda passed to std::atexit cannot capture. The folder is removed at process
  // exit, and errors are ignored.
  static std::string kept;
  kept = profile;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(kept, ignored);
  });
  // Both XDG variables point at the new folder before SettingsStore::Instance() is reached below.
  setenv("XDG_CONFIG_HOME", profile.c_str(), 1);
  setenv("XDG_DATA_HOME", profile.c_str(), 1);
  // QV_RULE_DIR overrides the rule folder. Otherwise share/quorvale/rules is used, relative to the
  // executable's parent folder.
  std::string rules = platform::Env("QV_RULE_DIR");
  if (rules.empty()) rules = platform::ExecutableFolder() + "/../share/quorvale/rules/";
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("APPLICATION", "PathToRuleFiles", rules);
  s.SetString("PARSER", "StandardsRelease", "SR21");
  s.SetInt("APPLICATION", "FormatDataBase", 0);
  s.SetString("PARSER", "CheckCurrencyCodes", "1");
  s.SetString("PARSER", "CheckDecimalPlaces", "1");
  s.SetString("PARSER", "CheckLengthOfNumberFields", "1");
  s.SetString("PARSER", "CheckForValidChars", "1");
  s.SetString("PARSER", "CheckBlockSyntax", "1");
}

// Parses the message file and writes its import document; the figures of the
// parse become the reference for a file that is not the default input.
bool MakeDocument(const bench::Input& input, const std::string& document, bench::Figures* parsed) {
  UseShippedRules();
  SwiftParser parser(ParserSettings::Read());
  SwiftImport import;
  // A nonzero result from ParseFile is treated as failure.
  if (parser.ParseFile(import, input.path) != 0) {
    std::fprintf(stderr, "cannot parse %s\n", input.path.c_str());
    return false;
  }
  *parsed = Describe(import);
  // The pinned reference is enforced only for the default input. For another file, the parse's own
  // figures are kept and later handed to the load child.
  bench::ResultCheck check(input.isDefault, kReference);
  if (!check.Check("the parse", *parsed)) return false;
  std::ofstream out(document, std::ios::binary);
  DocumentMaker(out).Write(import);
  out.close();
  // After close, the stream's state reports a failed write, such as a full disk, as false.
  return static_cast<bool>(out);
}

// Runs in the load child, so the cold load is the first in its process and the peak RSS is the
// load's own.
int MeasureLoad(const std::string& document, const bench::Figures& reference, int runs) {
  const long rssBefore = bench::PeakRssKb();
  bench::ResultCheck check(true, reference);
  bench::Timings wall;
  bench::Timings cpu;  // of the process: both threads of a load that reads ahead
  long peakKb = 0;
  std::size_t messages = 0;
  for (int run = 0; run <= runs; ++run) {
    const auto start = bench::Clock::now();
    const double cpuStart = bench::CpuSeconds();
    // Each import is a local destroyed at the end of its iteration, so every later load starts
    // with the previous one freed.
    const SwiftImport import = LoadImportXmlFile(document);
    const double seconds = bench::SecondsSince(start);
    (run == 0 ? cpu.cold : cpu.warm.emplace_back()) = bench::CpuSeconds() - cpuStart;
    if (run == 0) peakKb = bench::PeakRssKb();
    const std::string what = run == 0 ? "cold load" : "warm load " + std::to_string(run);
    // Every load is compared with the reference. A mismatch returns 1 before the load figures are
    // printed.
    if (!check.Check(what.c_str(), Describe(import))) return 1;
    messages = import.messages.size();
    (run == 0 ? wall.cold : wall.warm.emplace_back()) = seconds;
  }
  const auto n = static_cast<double>(messages);
  std::printf("load: cold (first load in this process): %.3f s, %.0f messages/s (cpu %.3f s)\n", wall.cold,
              n / wall.cold, cpu.cold);
  if (!wall.warm.empty()) {
    std::printf("load: warm (%zu runs): best %.3f s, %.0f messages/s (%.2f us per message); median %.3f s, %.0f "
                "messages/s; cpu best %.3f s\n",
                wall.warm.size(), wall.Best(), n / wall.Best(), wall.Best() * 1e6 / n, wall.Median(),
                n / wall.Median(), cpu.Best());
  }
  std::printf("load: peak RSS %.1f MB after the cold load with %zu messages held (%.1f MB before)\n",
              peakKb / 1024.0, messages, rssBefore / 1024.0);

  // Where the time goes: cutting the messages out alone, with each one
  // parsed by pugixml, and read by the load's own scan (no model built, one
  // thread).
  enum Mode { kCut, kPugixml, kScan };
  // Each mode opens the document anew and cuts it into message fragments. kCut only cuts; kPugixml
  // also parses each fragment into one reused DOM; kScan lets the cutter use the load's scanner.
  for (const Mode mode : {kCut, kPugixml, kScan}) {
    std::ifstream in(document, std::ios::binary);
    const auto start = bench::Clock::now();
    xmlload::ImportDocumentCutter cutter(in);
    xmlload::MessageScanner scanner;
    if (mode == kScan) cutter.UseScanner(&scanner);
    xmlload::MessageFragment fragment;
    pugi::xml_document dom;
    std::size_t cut = 0;
    while (cutter.Next(fragment)) {
      ++cut;
      if (mode == kPugixml) {
        // load_buffer_inplace parses the fragment's own bytes and may modify them, so no copy of
        // the fragment enters the timing.
        dom.load_buffer_inplace(fragment.text, fragment.size, pugi::parse_escapes, pugi::encoding_utf8);
      }
    }
    const double seconds = bench::SecondsSince(start);
    // Every mode must cut as many fragments as the loads held messages; otherwise the child fails
    // with status 1.
    if (cut != messages) return 1;
    const char* what = mode == kCut ? "cutting" : mode == kPugixml ? "cutting and parsing (pugixml)" : "scanning";
    std::printf("load: of which %s: %.3f s, %.0f messages/s\n", what, seconds, n / seconds);
  }
  return 0;
}

// Runs in its own child, so the printed peak RSS belongs to one whole DOM alone.
int MeasureDom(const std::string& document) {
  const long rssBefore = bench::PeakRssKb();
  const auto start = bench::Clock::now();
  pugi::xml_document whole;
  if (!whole.load_file(document.c_str(), pugi::parse_escapes, pugi::encoding_utf8)) return 1;
  std::size_t messages = 0;
  // Counts msg elements directly under PMML/import, the layout DocumentMaker writes.
  for (pugi::xml_node m = whole.child("PMML").child("import").child("msg"); m; m = m.next_sibling("msg")) ++messages;
  std::printf("one DOM of the whole document (pugixml, for comparison): %.3f s, %zu msg elements, peak RSS %.1f MB "
              "(%.1f MB before)\n",
              bench::SecondsSince(start), messages, bench::PeakRssKb() / 1024.0, rssBefore / 1024.0);
  return 0;
}

// Uses the Linux /proc/self/exe link. readlink adds no terminator, so the string is cut to the
// length it returns, or to empty on failure.
std::string SelfPath() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return path;
}

// Writes values only, each followed by a comma, in the order of the figures:
// "100000,33334,33333,...,".
std::string FiguresOption(const bench::Figures& figures) {
  std::string text;
  for (const bench::Figure& f : figures) text += std::to_string(f.value) + ",";
  return text;
}

// Takes names and order from kReference and values by position from the text, so it relies on
// FiguresOption writing the same figures in the same order. strtoull moves text past each number,
// and the comma is skipped.
bench::Figures FiguresFrom(const char* text) {
  bench::Figures figures = kReference;
  for (bench::Figure& f : figures) {
    f.value = std::strtoull(text, const_cast<char**>(&text), 10);
    if (*text == ',') ++text;
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const char* runsOption = bench::Option(argc, argv, "runs");
  const int runs = runsOption != nullptr ? std::atoi(runsOption) : 3;
  const char* child = bench::Option(argc, argv, "child");
  const char* document = bench::Option(argc, argv, "document");
  // A child run needs both --child and --document. Any child name other than "dom" measures the
  // load.
  if (child != nullptr && document != nullptr) {
    if (std::string_view(child) == "dom") return MeasureDom(document);
    return MeasureLoad(document, FiguresFrom(bench::Option(argc, argv, "reference")), runs);
  }

  bench::PrintMachine();
  bench::Input input;
  if (!bench::OpenInput(bench::Operand(argc, argv), &input)) return 2;
  // The process id in the name keeps concurrent runs from writing to the same document.
  const std::string path = platform::TempFolder() + "/xml_import_load_bench-" + std::to_string(getpid()) + ".xml";
  bench::Figures parsed;
  const auto made = bench::Clock::now();
  if (!MakeDocument(input, path, &parsed)) return 1;
  std::printf("import document (the benchmark's own input maker): %s, %.1f MB, made in %.1f s\n", path.c_str(),
              static_cast<double>(std::filesystem::file_size(path)) / 1e6, bench::SecondsSince(made));
  std::fflush(stdout);

  int status = 0;
  // Load and DOM each run in a fresh copy of this program, one after the other, so the cold
  // figures and peak RSS of one do not include the other.
  for (const char* mode : {"load", "dom"}) {
    // The program path and the document path are single-quoted for the shell. The reference is the
    // pinned one for the default input, else the parse's own figures.
    const std::string command = "'" + SelfPath() + "' --child=" + mode + " --runs=" + std::to_string(runs) +
                                " --reference=" + FiguresOption(input.isDefault ? kReference : parsed) +
                                " --document='" + path + "'";
    // With --keep, the load command is printed so it can be rerun under a profiler.
    if (bench::Option(argc, argv, "keep") != nullptr && std::string_view(mode) == "load") {
      std::printf("child: %s\n", command.c_str());
    }
    // A failing child sets the status to 1, but the other child still runs.
    if (std::system(command.c_str()) != 0) status = 1;
  }
  // The document is kept only with --keep, in which case its path appears in the printed command.
  if (bench::Option(argc, argv, "keep") == nullptr) std::filesystem::remove(path);
  return status;
}
