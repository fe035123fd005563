// Message and import documents: BuildMessageXml for every message of a large
// parsed file, and WriteImportXml of the whole import to a stream that only
// counts (and, once, hashes) the bytes.
//
//   message_xml_bench [--runs=N] [--threads=T] [--write-import=PATH] [FILE]
//
// FILE defaults to the generator's 100,000-message mix (made in $TMPDIR when
// missing); it is parsed first (not timed) with the build tree's compiled
// rule base ($QV_RULE_DIR overrides), T parse threads (default 2). Every
// result is checked before any figure is printed: for the default input
// against the pinned reference below, for another file against the first
// run. BuildMessageXml: the first pass in the process (cold: every xmlText
// allocated anew) apart from N further passes (warm, default 5; best and
// median). WriteImportXml: one hashed pass, then N timed ones.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>

#include "BenchProfile.h"
#include "BenchUtil.h"
#include "base/Platform.h"
#include "base/SettingsStore.h"
#include "import/SwiftParser.h"
#include "xml/ImportXmlDocument.h"
#include "xml/MessageXmlDocument.h"

namespace {

// The default input's documents: counts, then the bytes and hash of all
// message documents in file order, and of the import document without its
// first write (the declaration, PMML and import lines, whose time stamp
// changes). The counts of documents follow from parse_bench's reference
// (100,000 parsed, 299,726 sequences, 1,432,786 fields, 1,599,455 lines,
// 2,931,152 attributes); bytes and hashes as built on 2026-12-14 after the
// documents of the first messages of each type were checked by eye and a
// full import document was read back with pugixml.
const bench::Figures kReference = {
    {"documents", 100000},
    {"msgItem_sequences", 299726},
    {"msgItem_fields", 1432786},
    {"lines", 1599455},
    {"attrs", 2931152},
    {"message_bytes", 568105584},
    {"message_hash", 0x376df1ec55d008cdULL},
};
const bench::Figures kImportReference = {
    {"import_bytes", 563767890},
    {"import_hash", 0x1c134b031448f5fcULL},
};

std::uint64_t Count(std::string_view text, std::string_view what) {
  std::uint64_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
    ++n;
  return n;
}

// Counts what reaches it; hashes it from the second write on when asked.
class CountingBuffer : public std::streambuf {
 public:
  explicit CountingBuffer(bool hashing) : hashing_(hashing) {}
  std::uint64_t bytes = 0;
  bench::Hash hash;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      const char byte = traits_type::to_char_type(c);
      xsputn(&byte, 1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (hashing_ && writes_++ > 0) {
      hash.Add(std::string_view(s, static_cast<std::size_t>(n)));
      bytes += static_cast<std::uint64_t>(n);
    } else if (!hashing_) {
      bytes += static_cast<std::uint64_t>(n);
    }
    return n;
  }

 private:
  bool hashing_;
  std::uint64_t writes_ = 0;
};

void UseShippedRules() { bench::UseShippedRules("message_xml_bench"); }

double Seconds(bench::Clock::time_point start) { return bench::SecondsSince(start); }

}  // namespace

int main(int argc, char** argv) {
  const char* runsOption = bench::Option(argc, argv, "runs");
  const int runs = runsOption != nullptr ? std::atoi(runsOption) : 5;
  const char* threadsOption = bench::Option(argc, argv, "threads");
  bench::PrintMachine();
  bench::Input input;
  if (!bench::OpenInput(bench::Operand(argc, argv), &input)) return 2;

  UseShippedRules();
  ParserSettings settings = ParserSettings::Read();
  settings.threads = threadsOption != nullptr ? std::atoi(threadsOption) : 2;
  SwiftImport import;
  {
    SwiftParser parser(settings);
    const auto start = bench::Clock::now();
    if (parser.ParseFile(import, input.path) != 0) {
      std::fprintf(stderr, "the parse failed\n");
      return 1;
    }
    std::printf("parsed %zu messages in %.3f s with %d threads (not timed below)\n", import.messages.size(),
                Seconds(start), settings.threads);
  }
  const double messages = static_cast<double>(import.messages.size());
  std::printf(
      "feeds: BuildMessageXml on every message (%d warm passes); WriteImportXml of the import (%d runs)\n",
      runs, runs);

  // Message documents: every pass is checked.
  bench::ResultCheck check(input.isDefault, kReference);
  bench::Timings build;
  bench::Timings buildCpu;
  std::uint64_t messageBytes = 0;
  std::uint64_t messageHash = 0;
  for (int run = 0; run <= runs; ++run) {
    const double cpuStart = bench::CpuSeconds();
    const auto start = bench::Clock::now();
    for (SwiftParsedMessage& m : import.messages) BuildMessageXml(m);
    const double seconds = Seconds(start);
    (run == 0 ? build.cold : build.warm.emplace_back()) = seconds;
    (run == 0 ? buildCpu.cold : buildCpu.warm.emplace_back()) = bench::CpuSeconds() - cpuStart;
    if (run == 0) {
      bench::Hash hash;
      std::uint64_t sequences = 0, fields = 0, lines = 0, attrs = 0;
      for (const SwiftParsedMessage& m : import.messages) {
        hash.Add(m.xmlText);
        messageBytes += m.xmlText.size();
        sequences += Count(m.xmlText, "<msgItem fld=\"0\"");
        fields += Count(m.xmlText, "<msgItem fld=\"1\"");
        lines += Count(m.xmlText, "<line ");
        attrs += Count(m.xmlText, "  <attr ");
      }
      messageHash = hash.value();
      const bench::Figures got = {{"documents", import.messages.size()},
                                  {"msgItem_sequences", sequences},
                                  {"msgItem_fields", fields},
                                  {"lines", lines},
                                  {"attrs", attrs},
                                  {"message_bytes", messageBytes},
                                  {"message_hash", messageHash}};
      if (!check.Check("message documents, cold", got)) return 1;
    } else {
      bench::Hash hash;
      std::uint64_t bytes = 0;
      for (const SwiftParsedMessage& m : import.messages) {
        hash.Add(m.xmlText);
        bytes += m.xmlText.size();
      }
      if (!bench::SameFigures("message documents, warm", {{"bytes", messageBytes}, {"hash", messageHash}},
                              {{"bytes", bytes}, {"hash", hash.value()}}))
        return 1;
    }
  }
  const long peakKb = bench::PeakRssKb();

  // Import document: one hashed pass, checked, then timed passes to a stream
  // that only counts.
  CountingBuffer hashed(true);
  {
    std::ostream out(&hashed);
    WriteImportXml(import, out);
  }
  if (input.isDefault) {
    if (!bench::SameFigures("import document", kImportReference,
                            {{"import_bytes", hashed.bytes}, {"import_hash", hashed.hash.value()}}))
      return 1;
  } else {
    bench::PrintFigures("import document (not checked against a reference)",
                        {{"import_bytes", hashed.bytes}, {"import_hash", hashed.hash.value()}});
  }
  // --write-import=PATH keeps a copy of the document for reading.
  if (const char* keep = bench::Option(argc, argv, "write-import")) {
    std::ofstream file(keep, std::ios::binary);
    WriteImportXml(import, file);
  }
  bench::Timings write;
  bench::Timings writeCpu;
  std::uint64_t importBytes = 0;
  for (int run = 0; run < std::max(runs, 1); ++run) {
    CountingBuffer counter(false);
    std::ostream out(&counter);
    const double cpuStart = bench::CpuSeconds();
    const auto start = bench::Clock::now();
    WriteImportXml(import, out);
    write.warm.push_back(Seconds(start));
    writeCpu.warm.push_back(bench::CpuSeconds() - cpuStart);
    importBytes = counter.bytes;
    // The first write (start lines) is not in `hashed`; its length is fixed.
    if (counter.bytes <= hashed.bytes) {
      std::fprintf(stderr, "import document: %llu bytes written, fewer than checked\n",
                   static_cast<unsigned long long>(counter.bytes));
      return 1;
    }
  }

  const double mb = static_cast<double>(messageBytes) / 1e6;
  std::printf("result: as the reference (%.0f documents, %.1f MB of message documents)\n", messages, mb);
  std::printf(
      "BuildMessageXml cold (first pass in this process): %.3f s, %.0f messages/s, %.0f MB/s (cpu %.3f s)\n",
      build.cold, messages / build.cold, mb / build.cold, buildCpu.cold);
  if (!build.warm.empty()) {
    std::printf(
        "BuildMessageXml warm (%zu passes): best %.3f s, %.0f messages/s, %.0f MB/s; median %.3f s, %.0f "
        "messages/s; cpu best %.3f s, %.0f messages/s per cpu second\n",
        build.warm.size(), build.Best(), messages / build.Best(), mb / build.Best(), build.Median(),
        messages / build.Median(), buildCpu.Best(), messages / buildCpu.Best());
  }
  const double importMb = static_cast<double>(importBytes) / 1e6;
  std::printf(
      "WriteImportXml to a counting stream (%zu runs, %.1f MB): best %.3f s, %.0f messages/s, %.0f MB/s; "
      "median %.3f s; cpu best %.3f s\n",
      write.warm.size(), importMb, write.Best(), messages / write.Best(), importMb / write.Best(),
      write.Median(), writeCpu.Best());
  std::printf("memory: peak RSS %.1f MB with the parsed import and all message documents held\n",
              peakKb / 1024.0);
  return 0;
}
