// XML export speed: writes 100,000 parsed messages (a mix shaped like the
// generator's MT103 and MT540 messages, built by hand and not timed) as one
// XML export file, and reports MB/s of output, messages/s and peak memory.
//
//   xml_export_bench [--runs=N]
//
// Every file written is checked before any figure is printed, against the
// pinned reference below: its size and hash, and the elements it holds
// (messages, sequences, fields, lines, attributes), which follow from the
// model by hand: an MT103 has 9 fields, 13 lines and 16 attributes; an MT540
// has 7 sequences, 13 fields, 14 lines and 25 attributes; 50,000 of each.
// The first export in the fresh process (cold) is reported apart from the N
// further ones (warm, default 5: best and median); so is the building of the
// message texts alone, into a reused buffer (warm only; checked by size).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "BenchUtil.h"
#include "xml/XmlExportFile.h"
#include "xml/XmlExportText.h"

namespace {

// 100,000 messages alternate between MT103 (even index) and MT540 (odd index), so there are 50,000
// of each. Every count in kReference is 50,000 times the per-type count, e.g. fields 50,000 × (9 +
// 13) = 1,100,000 and sequences 50,000 × 7 = 350,000.
constexpr int kMessages = 100000;

using Attributes = std::initializer_list<std::initializer_list<std::pair<std::string, int>>>;

// Each inner list becomes one LineDraft, and each (value, type) pair becomes one AttributeDraft on
// it. The line's value is its attribute values joined, so {{"240315", 3}, {"EUR", 6},
// {"1234567,89", 1}} gives one line "240315EUR1234567,89" with three attributes.
FieldDraft Field(const char* tag, const char* qualifier, const char* desc, Attributes lines) {
  FieldDraft field;
  field.tag = tag;
  field.qualifier = qualifier;
  field.shortDescription = desc;
  for (const auto& attributes : lines) {
    LineDraft& line = field.lines.emplace_back();
    for (const auto& [value, type] : attributes) {
      AttributeDraft& attribute = line.attributes.emplace_back();
      attribute.value = value;
      attribute.dataType = type;
      line.value += value;
    }
  }
  return field;
}

// A sequence is made empty and always tagged "16R". Its fields and nested sequences are attached
// afterwards with AddChild, under the id that AddItem or AddChild returned.
SequenceDraft Sequence(const char* name, const char* desc) {
  SequenceDraft sequence;
  sequence.tag = "16R";
  sequence.name = name;
  sequence.shortDescription = desc;
  return sequence;
}

// Block texts come first: setting them drops the item tree.
void FillHeaders(SwiftParsedMessage& m, int i, const char* type) {
  // Numbers run from 1, so message i = 0 gets number 1.
  m.number = i + 1;
  // The texts vary with i. For i = 0, block 1 reads "{1:F01BANKBEBBAXXX1000100000}". Its first
  // number wraps every 9,000 messages, while the second keeps rising.
  m.SetBlockTexts("{1:F01BANKBEBBAXXX" + std::to_string(1000 + i % 9000) + std::to_string(100000 + i) + "}",
                  std::string("{2:I") + type + "DEUTDEFFXXXXN}",
                  "{3:{108:MUR" + std::to_string(1000000000000 + i) + "}}", "", "{5:{CHK:0123456789AB}}");
}

SwiftParsedMessage Mt103(int i) {
  SwiftParsedMessage m;
  m.messageType = "MT103";
  m.description = "Single Customer Credit Transfer";
  // This must stay ahead of the AddItem calls. Placed after them, it would drop the nine fields,
  // and the counts in kReference would no longer hold.
  FillHeaders(m, i, "103");
  const std::string ref = "REF" + std::to_string(1000000000000 + i);
  m.AddItem(Field("20", "", "Sender's Reference", {{{ref, 0}}}));
  m.AddItem(Field("23B", "", "Bank Operation Code", {{{"CRED", 0}}}));
  m.AddItem(Field("32A", "", "Value Date/Currency/Interbank Settled Amount",
                  {{{"240315", 3}, {"EUR", 6}, {"1234567,89", 1}}}));
  m.AddItem(Field("33B", "", "Currency/Instructed Amount", {{{"EUR", 6}, {"1234567,89", 1}}}));
  // Three lines of one attribute each, so this field alone gives 3 of the MT103's 13 lines and 3
  // of its 16 attributes.
  m.AddItem(Field("50K", "", "Ordering Customer",
                  {{{"DE44370400440532013000", 0}}, {{"ACME TRADING LTD", 0}}, {{"BAHNHOFSTRASSE 45", 0}}}));
  m.AddItem(Field("52A", "", "Ordering Institution", {{{"DEUTDEFF", 0}}}));
  m.AddItem(Field("59", "", "Beneficiary Customer",
                  {{{"BE62510007547061", 0}}, {{"JANE SMITH", 0}}, {{"RUE DE LA LOI 200", 0}}}));
  m.AddItem(Field("70", "", "Remittance Information", {{{"INVOICE 4711 & 4712", 0}}}));
  m.AddItem(Field("71A", "", "Details of Charges", {{{"SHA", 0}}}));
  return m;
}

// AddItem and AddChild both return an id that later AddChild calls nest under. The result is seven
// sequences (GENL, TRADDET, FIAC, SETDET and three SETPRTY inside SETDET) holding 13 fields.
SwiftParsedMessage Mt540(int i) {
  SwiftParsedMessage m;
  m.messageType = "MT540";
  m.description = "Receive Free";
  FillHeaders(m, i, "540");
  const std::uint32_t genl = m.AddItem(Sequence("GENL", "General Information"));
  // GENL carries its 16R and 16S as fields of its own, and these count among the 13 fields; no
  // other sequence here has them.
  m.AddChild(genl, Field("16R", "", "Start of Block", {{{"GENL", 0}}}));
  m.AddChild(genl, Field("20C", "SEME", "Sender's Message Reference",
                         {{{"SEME", 0}, {"REF" + std::to_string(i), 0}}}));
  m.AddChild(genl, Field("23G", "", "Function of the Message", {{{"NEWM", 0}}}));
  m.AddChild(genl, Field("16S", "", "End of Block", {{{"GENL", 0}}}));
  const std::uint32_t trad = m.AddItem(Sequence("TRADDET", "Trade Details"));
  m.AddChild(trad, Field("98A", "SETT", "Settlement Date/Time", {{{"SETT", 0}, {"20240315", 3}}}));
  m.AddChild(trad, Field("98A", "TRAD", "Trade Date/Time", {{{"TRAD", 0}, {"20240313", 3}}}));
  m.AddChild(trad, Field("35B", "", "Identification of the Financial Instrument",
                         {{{"ISIN", 0}, {"US0378331005", 0}}, {{"APPLE INC", 0}}}));
  const std::uint32_t fiac = m.AddItem(Sequence("FIAC", "Financial Instrument/Account"));
  m.AddChild(fiac, Field("36B", "SETT", "Quantity of Financial Instrument",
                         {{{"SETT", 0}, {"UNIT", 0}, {"1500,", 1}}}));
  m.AddChild(fiac, Field("97A", "SAFE", "Safekeeping Account", {{{"SAFE", 0}, {"12345678", 0}}}));
  const std::uint32_t setdet = m.AddItem(Sequence("SETDET", "Settlement Details"));
  m.AddChild(setdet, Field("22F", "SETR", "Type of Settlement Transaction", {{{"SETR", 0}, {"TRAD", 0}}}));
  // Three SETPRTY sequences, each nested under SETDET with one 95P field whose qualifier and first
  // attribute are the party code.
  for (const char* party : {"DEAG", "SELL", "PSET"}) {
    const std::uint32_t prty = m.AddChild(setdet, Sequence("SETPRTY", "Settlement Parties"));
    m.AddChild(prty, Field("95P", party, "Party", {{{party, 0}, {"DEUTDEFFXXX", 0}}}));
  }
  return m;
}

std::vector<SwiftParsedMessage> Messages() {
  std::vector<SwiftParsedMessage> messages;
  messages.reserve(kMessages);
  // reserve keeps the vector from reallocating while 100,000 messages are pushed. i % 2 picks
  // MT540 for odd indexes.
  for (int i = 0; i < kMessages; ++i) messages.push_back(i % 2 ? Mt540(i) : Mt103(i));
  return messages;
}

// Element counts by hand (above); size and hash of the file as written on
// 2026-12-13 and read through: the frame and the first messages checked by eye.
const bench::Figures kReference = {
    {"messages", 100000},    {"sequences", 350000},  {"fields", 1100000},          {"lines", 1350000},
    {"attributes", 2050000}, {"bytes", 400683419}, {"hash", 0x005eb9c4047ea976ULL},
};

// Counts non-overlapping occurrences, resuming just after each hit. The tags passed in carry a
// trailing space so that an element whose name merely starts with the same word is not counted.
std::uint64_t Count(std::string_view text, std::string_view what) {
  std::uint64_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
    ++n;
  return n;
}

// Reads the whole file (about 400 MB by default) into one string, hashes it and counts opening
// tags. A file that cannot be opened reads as empty: zero bytes and zero counts, so the check
// fails rather than the program stopping here.
bench::Figures Describe(const std::string& path) {
  const std::string text = [&] {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[1 << 16];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
      std::fclose(f);
    }
    return bytes;
  }();
  bench::Hash hash;
  hash.Add(text);
  return {{"messages", Count(text, "<SwiftMessage ")},
          {"sequences", Count(text, "<Sequence ")},
          {"fields", Count(text, "<Field ")},
          {"lines", Count(text, "<Line ")},
          {"attributes", Count(text, "<Attribute ")},
          {"bytes", text.size()},
          {"hash", hash.value()}};
}

}  // namespace

int main(int argc, char** argv) {
  const char* runsOption = bench::Option(argc, argv, "runs");
  // With runs = 0 only the cold export is done, and the warm and text-only figures are left out
  // below.
  const int runs = runsOption != nullptr ? std::atoi(runsOption) : 5;
  bench::PrintMachine();
  const char* tmp = std::getenv("TMPDIR");
  // Uses TMPDIR when it is set and not empty, else /tmp. mkdtemp replaces the XXXXXX and creates
  // the folder.
  std::string folder =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/xml_export_bench_XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror(folder.c_str());
    return 2;
  }
  // Its destructor removes the folder and everything in it on each return after this point,
  // including after a failed check. Removal errors are ignored.
  struct Cleanup {
    std::string folder;
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } cleanup{folder};

  const long rssBefore = bench::PeakRssKb();
  SwiftImport import;
  import.messages = Messages();
  const std::vector<SwiftParsedMessage>& messages = import.messages;
  // PeakRssKb is a peak, so rssModel - rssBefore is how far building the messages raised it.
  const long rssModel = bench::PeakRssKb();
  const std::string input = folder + "/mix.fin";
  // Computed from the same input, folder and extension that WriteXmlExportFile gets, so that
  // Describe reads the export's file. If the names differed, Describe would find nothing and the
  // check would fail.
  const std::string written = xmlexport::XmlExportFileName(input, folder, "xml");
  std::printf(
      "feeds: %d hand-built messages (50,000 MT103, 50,000 MT540) to WriteXmlExportFile; %d warm runs\n",
      kMessages, runs);

  bench::ResultCheck check(true, kReference);
  bench::Timings wall;
  long coldPeakKb = 0;
  // Run 0 is the cold export; runs 1 to runs are the warm ones.
  for (int run = 0; run <= runs; ++run) {
    const auto start = bench::Clock::now();
    xmlexport::WriteXmlExportFile(messages, input, folder, "xml");
    const double seconds = bench::SecondsSince(start);
    // Taken after the first export only, so the printed peak covers the model plus one export.
    if (run == 0) coldPeakKb = bench::PeakRssKb();
    const std::string what = run == 0 ? "cold export" : "warm export " + std::to_string(run);
    if (!check.Check(what.c_str(), Describe(written))) return 1;
    (run == 0 ? wall.cold : wall.warm.emplace_back()) = seconds;
    // Removed after its check so that a later export that wrote nothing cannot pass on a file left
    // by an earlier run.
    std::filesystem::remove(written);
  }
  // Index 5 of kReference is "bytes": 400,683,419 bytes, about 400.7 MB in units of 10^6.
  // Reordering kReference would make this read another figure.
  const double megabytes = static_cast<double>(kReference[5].value) / 1e6;

  // The texts alone: once checked (their frame hashes like the file), then timed.
  XmlTextBuffer buffer(5 << 18);
  bench::Hash texts;
  // The frame (prolog, root open tag, root close tag) is hashed around the message texts so the
  // total can be compared with the file's hash. textBytes counts the message texts only.
  texts.Add(xmlexport::kXmlExportProlog);
  texts.Add("<XMLSwiftExport>\n");
  std::uint64_t textBytes = 0;
  for (const SwiftParsedMessage& m : messages) {
    xmlexport::AppendSwiftMessageXml(m, buffer);
    texts.Add(buffer.view());
    textBytes += buffer.size();
    buffer.clear();
  }
  texts.Add("</XMLSwiftExport>\n");
  // kReference[6] is the file's hash, so this passes only if prolog, root tags and message texts
  // hash exactly as the written file did.
  if (!bench::SameFigures("message texts", {kReference[6]}, {{"hash", texts.value()}})) return 1;
  bench::Timings textWall;
  for (int run = 0; run < runs; ++run) {
    std::uint64_t bytes = 0;
    const auto start = bench::Clock::now();
    for (const SwiftParsedMessage& m : messages) {
      xmlexport::AppendSwiftMessageXml(m, buffer);
      // The buffer is emptied whenever it reaches 1 MiB, so it stays near that size instead of
      // holding the whole output. Its size is added to bytes before each clear.
      if (buffer.size() >= (1 << 20)) {
        bytes += buffer.size();
        buffer.clear();
      }
    }
    bytes += buffer.size();
    buffer.clear();
    textWall.warm.push_back(bench::SecondsSince(start));
    // Each timed run must produce as many bytes as the checked pass above.
    if (!bench::SameFigures("message texts, timed", {{"bytes", textBytes}}, {{"bytes", bytes}})) return 1;
  }

  std::printf("result: as the reference (%.1f MB, %d messages)\n", megabytes, kMessages);
  std::printf("cold export (first in this process): %.3f s: %.0f MB/s, %.0f messages/s\n", wall.cold,
              megabytes / wall.cold, kMessages / wall.cold);
  // This is empty when runs is 0. The text-only timings are printed only inside this block because
  // their loop then ran no times.
  if (!wall.warm.empty()) {
    std::printf("warm export (%zu runs): best %.3f s: %.0f MB/s, %.0f messages/s; median %.3f s: %.0f MB/s\n",
                wall.warm.size(), wall.Best(), megabytes / wall.Best(), kMessages / wall.Best(),
                wall.Median(), megabytes / wall.Median());
    std::printf(
        "message texts alone (warm, %zu runs): best %.3f s: %.0f MB/s, %.0f messages/s; median %.3f s\n",
        textWall.warm.size(), textWall.Best(), static_cast<double>(textBytes) / 1e6 / textWall.Best(),
        kMessages / textWall.Best(), textWall.Median());
  }
  // Memory is shown in units of 1,048,576 bytes (KB / 1024), while the throughput figures use 10^6
  // bytes per MB.
  std::printf("memory: peak RSS %.1f MB after the cold export; the model took %.1f MB (%.1f MB before it)\n",
              coldPeakKb / 1024.0, (rssModel - rssBefore) / 1024.0, rssBefore / 1024.0);
  return 0;
}
