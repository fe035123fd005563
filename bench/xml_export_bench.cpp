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
#include <cstdint>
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

using Attributes = std::initializer_list<std::initializer_list<std::pair<std::string, int>>>;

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

SequenceDraft Sequence(const char* name, const char* desc) {
  SequenceDraft sequence;
  sequence.tag = "16R";
  sequence.name = name;
  sequence.shortDescription = desc;
  return sequence;
}

// Block texts come first: setting them drops the item tree.
void FillHeaders(SwiftParsedMessage& m, int i, const char* type) {
  m.number = i + 1;
  m.SetBlockTexts("{1:F01BANKBEBBAXXX" + std::to_string(1000 + i % 9000) + std::to_string(100000 + i) + "}",
                  std::string("{2:I") + type + "DEUTDEFFXXXXN}",
                  "{3:{108:MUR" + std::to_string(1000000000000 + i) + "}}", "", "{5:{CHK:0123456789AB}}");
}

SwiftParsedMessage Mt103(int i) {
  SwiftParsedMessage m;
  m.messageType = "MT103";
  m.description = "Single Customer Credit Transfer";
  FillHeaders(m, i, "103");
  const std::string ref = "REF" + std::to_string(1000000000000 + i);
  m.AddItem(Field("20", "", "Sender's Reference", {{{ref, 0}}}));
  m.AddItem(Field("23B", "", "Bank Operation Code", {{{"CRED", 0}}}));
  m.AddItem(Field("32A", "", "Value Date/Currency/Interbank Settled Amount",
                  {{{"240315", 3}, {"EUR", 6}, {"1234567,89", 1}}}));
  m.AddItem(Field("33B", "", "Currency/Instructed Amount", {{{"EUR", 6}, {"1234567,89", 1}}}));
  m.AddItem(Field("50K", "", "Ordering Customer",
                  {{{"DE44370400440532013000", 0}}, {{"ACME TRADING LTD", 0}}, {{"BAHNHOFSTRASSE 45", 0}}}));
  m.AddItem(Field("52A", "", "Ordering Institution", {{{"DEUTDEFF", 0}}}));
  m.AddItem(Field("59", "", "Beneficiary Customer",
                  {{{"BE62510007547061", 0}}, {{"JANE SMITH", 0}}, {{"RUE DE LA LOI 200", 0}}}));
  m.AddItem(Field("70", "", "Remittance Information", {{{"INVOICE 4711 & 4712", 0}}}));
  m.AddItem(Field("71A", "", "Details of Charges", {{{"SHA", 0}}}));
  return m;
}

SwiftParsedMessage Mt540(int i) {
  SwiftParsedMessage m;
  m.messageType = "MT540";
  m.description = "Receive Free";
  FillHeaders(m, i, "540");
  const std::uint32_t genl = m.AddItem(Sequence("GENL", "General Information"));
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
  for (const char* party : {"DEAG", "SELL", "PSET"}) {
    const std::uint32_t prty = m.AddChild(setdet, Sequence("SETPRTY", "Settlement Parties"));
    m.AddChild(prty, Field("95P", party, "Party", {{{party, 0}, {"DEUTDEFFXXX", 0}}}));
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
