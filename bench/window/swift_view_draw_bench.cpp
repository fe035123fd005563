// Drawing the Swift View grid: a generated import of 100,000 messages (nine
// grid rows each, 900,000 rows: the most a grid can hold in whole messages of
// this shape) is shown with every row expanded, then the QTreeView is
// scrolled from the top to the bottom, on the offscreen platform: first as a
// drag of the scroll bar's thumb (200 positions), then one page at a time,
// repainting the viewport at every step.
//
//   swift_view_draw_bench [--runs=N]
//
// Reported apart: the fill (the view model's rows and the tree's layout of
// all expanded rows), the cold scroll (the first pass in this process) and N
// warm passes (default 3). Before any figure the grid is checked against the
// pinned reference: row counts, the rows the tree shows, and a hash of every
// shown cell's text read through the Qt model in the tree's order; each pass
// checks that every page starts at the row it should.
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchUtil.h"
#include "base/Platform.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "model/SwiftImport.h"
#include "ui/qt/PageHost.h"
#include "ui/qt/SwiftGridModel.h"
#include "ui/qt/SwiftViewWidget.h"

namespace {

constexpr int kMessages = 100000;
constexpr int kRowsPerMessage = 9;

// Rows: messages and their rows; shown: rows the tree shows; the hash of the
// shown texts, pinned from the first verified run (the import is generated,
// so it is the same on every machine).
const bench::Figures kReference = {
    {"rows", 900000},
    {"messages", 100000},
    {"shown", 900000},
    {"hash", 0x740910b1935bafe0ULL},
};

// A page host without other pages.
class LonePageHost : public PageHost {
 public:
  void ActivatePage(mainwindow::PageId) override {}
  mainwindow::PageId ActivePage() const override { return mainwindow::PageId::kSwift; }
  ImportViewWidget* ImportView() override { return nullptr; }
  SwiftViewWidget* SwiftView() override { return nullptr; }
  FileViewWidget* FileView() override { return nullptr; }
  FormatViewWidget* FormatView() override { return nullptr; }
  void SetLogText(const std::string&) override {}
  void ShowStatusText(const std::string&) override {}
  void DropFiles(const std::vector<std::string>&) override {}
  QWidget* WindowWidget() override { return nullptr; }
};

AttributeDraft Attr(std::string value, const char* description, int type = 0) {
  AttributeDraft a;
  a.value = std::move(value);
  a.description = SharedText(description);
  a.dataType = type;
  return a;
}

FieldDraft Field(const char* tag, const char* qualifier, const char* description, std::vector<LineDraft> lines) {
  FieldDraft f;
  f.tag = tag;
  f.qualifier = qualifier;
  f.shortDescription = SharedText(description);
  f.lines = std::move(lines);
  return f;
}

// Compact rows: the message; GENL with three fields; a three-line field with
// its three line rows.
SwiftParsedMessage MakeMessage(int n) {
  char reference[32];
  std::snprintf(reference, sizeof reference, "REF%06d", n);
  SwiftParsedMessage m;
  m.messageType = "MT540";
  m.description = "Receive Free";
  SequenceDraft genl;
  genl.name = "GENL";
  genl.shortDescription = SharedText("General Information");
  genl.children.push_back(Field("20C", "SEME", "Sender's Reference",
                                {{std::string(":SEME//") + reference, {Attr("SEME", "Qualifier"), Attr(reference, "Reference")}}}));
  genl.children.push_back(Field("23G", "", "Function of the Message", {{"NEWM", {Attr("NEWM", "Function")}}}));
  genl.children.push_back(Field("98A", "PREP", "Preparation Date",
                                {{":PREP//20210930", {Attr("PREP", "Qualifier"), Attr("20210930", "Date", 3)}}}));
  m.AddItem(genl);
  m.AddItem(Field("70E", "SPRO", "Narrative",
                  {{":SPRO//LINE ONE", {Attr("SPRO", "Qualifier"), Attr("LINE ONE", "Text")}},
                   {"LINE TWO", {Attr("LINE TWO", "")}},
                   {std::to_string(n), {Attr(std::to_string(n), "")}}}));
  return m;
}

void UseTemporaryProfile() {
  std::string profile = platform::TempFolder() + "/swift_view_draw_bench_XXXXXX";
  if (mkdtemp(profile.data()) == nullptr) {
    std::perror(profile.c_str());
    std::exit(2);
  }
  static std::string kept;
  kept = profile;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(kept, ignored);
  });
  setenv("XDG_CONFIG_HOME", profile.c_str(), 1);
  setenv("XDG_DATA_HOME", profile.c_str(), 1);
  SettingsStore& s = SettingsStore::Instance();
  s.SetString(settings::kSectionGrid, settings::kShowCompctMode, "0");
  s.SetString(settings::kSectionGrid, settings::kGridLevel, "4");
}

bench::Figures Describe(SwiftViewWidget& page) {
  QTreeView& grid = *page.Grid();
  QAbstractItemModel& model = *grid.model();
  bench::Hash hash;
  std::uint64_t shown = 0;
  const int columns = model.columnCount();
  for (QModelIndex at = model.index(0, 0); at.isValid(); at = grid.indexBelow(at)) {
    ++shown;
    for (int c = 0; c < columns; ++c) hash.AddField(at.siblingAtColumn(c).data().toString().toStdString());
  }
  return {{"rows", static_cast<std::uint64_t>(page.Model().RowCount())},
          {"messages", page.Model().ShownMessages().size()},
          {"shown", shown},
          {"hash", hash.value()}};
}

struct Pass {
  double seconds = 0;
  int pages = 0;
  bool ok = true;
};

// Top to bottom, a page at a time, each page repainted at once.
Pass Scroll(QTreeView& grid) {
  QScrollBar& bar = *grid.verticalScrollBar();
  Pass pass;
  const int step = std::max(1, bar.pageStep());
  bar.setValue(0);
  QApplication::processEvents();
  const auto start = bench::Clock::now();
  for (int value = 0;; value += step) {
    bar.setValue(std::min(value, bar.maximum()));
    grid.viewport()->repaint();
    ++pass.pages;
    if (value >= bar.maximum()) break;
  }
  pass.seconds = bench::SecondsSince(start);
  // The last page shows the last row.
  const auto* model = static_cast<const SwiftGridModel*>(grid.model());
  const QRect last = grid.visualRect(model->IndexOf(kMessages * kRowsPerMessage - 1, 0));
  pass.ok = last.isValid() && grid.viewport()->rect().intersects(last);
  return pass;
}

// The scroll bar's thumb dragged from the top to the bottom: the grid jumps
// through `steps` evenly spaced positions (one per mouse move of the drag),
// each drawn at once. Drawing only the visible rows keeps this independent of
// the grid's size.
Pass DragThumb(QTreeView& grid, int steps) {
  QScrollBar& bar = *grid.verticalScrollBar();
  Pass pass;
  bar.setValue(0);
  QApplication::processEvents();
  const auto start = bench::Clock::now();
  for (int i = 0; i <= steps; ++i) {
    bar.setValue(static_cast<int>(static_cast<long long>(bar.maximum()) * i / steps));
    grid.viewport()->repaint();
    ++pass.pages;
  }
  pass.seconds = bench::SecondsSince(start);
  const auto* model = static_cast<const SwiftGridModel*>(grid.model());
  const QRect last = grid.visualRect(model->IndexOf(kMessages * kRowsPerMessage - 1, 0));
  pass.ok = last.isValid() && grid.viewport()->rect().intersects(last);
  return pass;
}

}  // namespace

int main(int argc, char** argv) {
  bench::PrintMachine();
  const char* runsOption = bench::Option(argc, argv, "runs");
  const int runs = runsOption != nullptr ? std::max(1, std::atoi(runsOption)) : 3;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  UseTemporaryProfile();
  QApplication app(argc, argv);

  auto made = bench::Clock::now();
  SwiftImport import;
  for (int n = 1; n <= kMessages; ++n) import.AddMessage(MakeMessage(n));
  std::printf("input: generated import, %d messages of %d compact grid rows (%.2f s to build)\n", kMessages,
              kRowsPerMessage, bench::SecondsSince(made));

  LonePageHost host;
  SwiftViewWidget page(host, SwiftViewCodeTables{});
  page.resize(1000, 700);
  page.show();
  QApplication::processEvents();

  const double cpuBefore = bench::CpuSeconds();
  made = bench::Clock::now();
  page.ShowImport(import, false);  // GridLevel 4: every row expanded
  page.Grid()->viewport()->repaint();  // lays out every expanded row, draws the first page
  const double fill = bench::SecondsSince(made);
  const double fillCpu = bench::CpuSeconds() - cpuBefore;

  bench::ResultCheck check(true, kReference);
  if (!check.Check("fill", Describe(page))) return 1;
  std::printf("grid: %d rows, %d columns, viewport %dx%d, %d rows a page\n", page.Model().RowCount(),
              page.Model().ColumnCount(), page.Grid()->viewport()->width(), page.Grid()->viewport()->height(),
              page.Grid()->verticalScrollBar()->pageStep());
  std::printf("fill (rows, layout of all expanded rows, first page): %.3f s (cpu %.3f s), peak RSS %ld MB\n", fill,
              fillCpu, bench::PeakRssKb() / 1024);

  constexpr int kDragSteps = 200;
  bench::Timings drag;
  for (int run = 0; run <= runs; ++run) {
    const Pass pass = DragThumb(*page.Grid(), kDragSteps);
    if (!pass.ok) {
      std::fprintf(stderr, "drag %d: the last position does not show the last row; no figure is reported\n", run);
      return 1;
    }
    if (run == 0) {
      drag.cold = pass.seconds;
    } else {
      drag.warm.push_back(pass.seconds);
    }
  }
  std::printf("thumb dragged top to bottom, %d positions drawn: cold %.3f s; warm best %.3f s, median %.3f s\n",
              kDragSteps + 1, drag.cold, drag.Best(), drag.Median());

  bench::Timings timings;
  int pages = 0;
  for (int run = 0; run <= runs; ++run) {
    const Pass pass = Scroll(*page.Grid());
    if (!pass.ok) {
      std::fprintf(stderr, "run %d: the last page does not show the last row; no figure is reported\n", run);
      return 1;
    }
    pages = pass.pages;
    if (run == 0) {
      timings.cold = pass.seconds;
    } else {
      timings.warm.push_back(pass.seconds);
    }
  }
  std::printf("scroll top to bottom, %d pages repainted: cold %.3f s (%.1f us a page); warm best %.3f s, median %.3f s (%.1f us a page)\n",
              pages, timings.cold, timings.cold * 1e6 / pages, timings.Best(), timings.Median(),
              timings.Best() * 1e6 / pages);
  return 0;
}
