// XML export speed: writes 100,000 parsed messages (a mix shaped like the
// generator's MT103 and MT540 messages) as one XML export file, and reports
// MB/s of output, messages/s and peak memory.
//
//   xml_export_bench [--benchmark_... flags]
//
// The model is built by hand (not timed). The first export is timed on its
// own and checked against the per-message texts; then Google Benchmark
// repeats the text building alone and the whole file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "xml/XmlExportFile.h"

using bench::CpuModel;
using bench::PeakRssKb;

namespace {

constexpr int kMessages = 100000;

FieldItem& AddField(ItemList& into, const char* tag, const char* qualifier, const char* desc,
                    std::initializer_list<std::initializer_list<std::pair<std::string, int>>> lines) {
  auto item = std::make_unique<FieldItem>();
  item->tag = tag;
  item->qualifier = qualifier;
  item->shortDescription = desc;
  int n = 0;
  for (const auto& attributes : lines) {
    FieldLine& line = item->lines.emplace_back();
    line.lineNumber = ++n;
    for (const auto& [value, type] : attributes) {
      LineAttribute& a = line.attributes.emplace_back();
      a.value = value;
      a.dataType = type;
      line.value += value;
    }
  }
  into.push_back(std::move(item));
  return static_cast<FieldItem&>(*into.back());
}

SequenceItem& AddSequence(ItemList& into, const char* name, const char* desc) {
  auto item = std::make_unique<SequenceItem>();
  item->tag = "16R";
  item->name = name;
  item->shortDescription = desc;
  into.push_back(std::move(item));
  return static_cast<SequenceItem&>(*into.back());
}

void FillHeaders(SwiftParsedMessage& m, int i, const char* type) {
  m.number = i + 1;
  m.basicHeader = {"F", "01", "", "BANKBEBBAXXX", std::to_string(1000 + i % 9000), std::to_string(100000 + i)};
  m.applicationHeader = {"2", "I", type, "N", "DEUTDEFFXXXX", "", "", "", "", "", ""};
  m.userHeader.messageUserReference = "MUR" + std::to_string(1000000000000 + i);
  m.trailer.chk = "0123456789AB";
}

SwiftParsedMessage Mt103(int i) {
  SwiftParsedMessage m;
  m.messageType = "MT103";
  m.description = "Single Customer Credit Transfer";
  FillHeaders(m, i, "103");
  const std::string ref = "REF" + std::to_string(1000000000000 + i);
  AddField(m.items, "20", "", "Sender's Reference", {{{ref, 0}}});
  AddField(m.items, "23B", "", "Bank Operation Code", {{{"CRED", 0}}});
  AddField(m.items, "32A", "", "Value Date/Currency/Interbank Settled Amount",
           {{{"240315", 3}, {"EUR", 6}, {"1234567,89", 1}}});
  AddField(m.items, "33B", "", "Currency/Instructed Amount", {{{"EUR", 6}, {"1234567,89", 1}}});
  AddField(m.items, "50K", "", "Ordering Customer",
           {{{"DE44370400440532013000", 0}}, {{"ACME TRADING LTD", 0}}, {{"BAHNHOFSTRASSE 45", 0}}});
  AddField(m.items, "52A", "", "Ordering Institution", {{{"DEUTDEFF", 0}}});
  AddField(m.items, "59", "", "Beneficiary Customer",
           {{{"BE62510007547061", 0}}, {{"JANE SMITH", 0}}, {{"RUE DE LA LOI 200", 0}}});
  AddField(m.items, "70", "", "Remittance Information", {{{"INVOICE 4711 & 4712", 0}}});
  AddField(m.items, "71A", "", "Details of Charges", {{{"SHA", 0}}});
  return m;
}

SwiftParsedMessage Mt540(int i) {
  SwiftParsedMessage m;
  m.messageType = "MT540";
  m.description = "Receive Free";
  FillHeaders(m, i, "540");
  SequenceItem& genl = AddSequence(m.items, "GENL", "General Information");
  AddField(genl.children, "16R", "", "Start of Block", {{{"GENL", 0}}});
  AddField(genl.children, "20C", "SEME", "Sender's Message Reference", {{{"SEME", 0}, {"REF" + std::to_string(i), 0}}});
  AddField(genl.children, "23G", "", "Function of the Message", {{{"NEWM", 0}}});
  AddField(genl.children, "16S", "", "End of Block", {{{"GENL", 0}}});
  SequenceItem& trad = AddSequence(m.items, "TRADDET", "Trade Details");
  AddField(trad.children, "98A", "SETT", "Settlement Date/Time", {{{"SETT", 0}, {"20240315", 3}}});
  AddField(trad.children, "98A", "TRAD", "Trade Date/Time", {{{"TRAD", 0}, {"20240313", 3}}});
  AddField(trad.children, "35B", "", "Identification of the Financial Instrument",
           {{{"ISIN", 0}, {"US0378331005", 0}}, {{"APPLE INC", 0}}});
  SequenceItem& fiac = AddSequence(m.items, "FIAC", "Financial Instrument/Account");
  AddField(fiac.children, "36B", "SETT", "Quantity of Financial Instrument",
           {{{"SETT", 0}, {"UNIT", 0}, {"1500,", 1}}});
  AddField(fiac.children, "97A", "SAFE", "Safekeeping Account", {{{"SAFE", 0}, {"12345678", 0}}});
  SequenceItem& setdet = AddSequence(m.items, "SETDET", "Settlement Details");
  AddField(setdet.children, "22F", "SETR", "Type of Settlement Transaction", {{{"SETR", 0}, {"TRAD", 0}}});
  for (const char* party : {"DEAG", "SELL", "PSET"}) {
    SequenceItem& prty = AddSequence(setdet.children, "SETPRTY", "Settlement Parties");
    AddField(prty.children, "95P", party, "Party", {{{party, 0}, {"DEUTDEFFXXX", 0}}});
  }
  return m;
}

std::vector<SwiftParsedMessage> Messages() {
  std::vector<SwiftParsedMessage> messages;
  messages.reserve(kMessages);
  for (int i = 0; i < kMessages; ++i) messages.push_back(i % 2 ? Mt540(i) : Mt103(i));
  return messages;
}

std::string OutPath() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/xml_export_bench_" + std::to_string(::getpid()) + ".xml";
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("CPU: %s\ncompiler: %s, %s\n", CpuModel().c_str(), __VERSION__,
#ifdef NDEBUG
              "optimised"
#else
              "NOT optimised (assertions on)"
#endif
  );
  SwiftImport import;
  import.messages = Messages();
  const std::vector<SwiftParsedMessage>& messages = import.messages;
  const std::string input = OutPath();
  const std::string folder = std::filesystem::path(input).parent_path().string();
  const std::string written = xmlexport::XmlExportFileName(input, folder, "xml");

  // Cold run, checked: the file must be the frame around every message text.
  const auto start = std::chrono::steady_clock::now();
  xmlexport::WriteXmlExportFile(messages, input, folder, "xml");
  const auto done = std::chrono::steady_clock::now();
  std::uintmax_t expected = std::char_traits<char>::length(xmlexport::kXmlExportProlog) +
                            std::string("<XMLSwiftExport>\n</XMLSwiftExport>\n").size();
  for (const SwiftParsedMessage& m : messages) expected += xmlexport::GetSwiftMessageXml(m).size();
  const std::uintmax_t size = std::filesystem::file_size(written);
  if (size != expected) {
    std::fprintf(stderr, "wrong output: %ju bytes, expected %ju\n", size, expected);
    return 1;
  }
  const double seconds = std::chrono::duration<double>(done - start).count();
  std::printf("cold export: %d messages, %.1f MB written in %.3f s: %.0f MB/s, %.0f messages/s; peak RSS %ld MB\n",
              kMessages, size / 1e6, seconds, size / 1e6 / seconds, kMessages / seconds, PeakRssKb() / 1024);

  benchmark::RegisterBenchmark("MessageTextIntoReusedBuffer", [&](benchmark::State& state) {
    XmlTextBuffer buffer(5 << 18);
    std::size_t bytes = 0;
    for (auto _ : state) {
      for (const SwiftParsedMessage& m : messages) {
        xmlexport::AppendSwiftMessageXml(m, buffer);
        if (buffer.size() >= (1 << 20)) {
          bytes += buffer.size();
          benchmark::DoNotOptimize(buffer.view().data());
          buffer.clear();
        }
      }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * kMessages);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WholeExportFile", [&](benchmark::State& state) {
    for (auto _ : state) xmlexport::WriteXmlExport(std::span(&import, 1), written);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.SetItemsProcessed(state.iterations() * kMessages);
  })->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove(written);
  return 0;
}
