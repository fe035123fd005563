// CSV export of the grid and of the batch option: exact bytes, limits and
// failures.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "base/MessageBox.h"
#include "common/TestEnv.h"
#include "ui/SwiftViewFixture.h"
#include "ui/model/SwiftViewCsv.h"
#include "ui/model/SwiftViewFilter.h"

namespace {

const char kCompactCsv[] =
    "Num;Description;Tag;Qualifier;Value\n"
    "1;MT515  (Client Confirmation);;;\n"
    ";Basic Header Block;;;{1:F01BANKBEBBAXXX0000000000}\n"
    ";Message Trailer Block;;;{5:{CHK:123456789ABC}}\n"
    ";General Information;;;GENL\n"
    ";Sender's Reference;20C;SEME;SEME | REF1\n"
    ";Function of the Message;23G;;NEWM\n"
    ";Linkages;;;LINK\n"
    ";Preparation Date;98A;PREP;PREP | 30.09.2021\n"
    ";Narrative;70E;SPRO;\n"
    ";Text;;;SPRO | LINE ONE\n"
    ";Narrative Line 2;;;LINE TWO\n"
    ";Narrative Line 3;;;1'234'567.25\n"
    ";;98C;TRAD;30.09.2021 | 15:30:00\n"
    "2;MT940  (Customer Statement);;;\n"
    ";Basic Header Block;;;{1:F01BANKBEBBAXXX0000000000}\n"
    "3;MT515  (Client Confirmation);;;\n"
    ";Sender's Reference;20C;SEME;W1\n";

std::size_t TempFilesIn(const std::string& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(".tmp-", 0) == 0) ++count;
  }
  return count;
}

class SwiftViewCsvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto presenter = std::make_unique<RecordingPresenter>();
    calls_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
    folder_ = testenv::MakeFolder("out");
  }

  SwiftImport import_ = svfixture::SampleImport();
  RecordingPresenter* calls_ = nullptr;
  std::string folder_;
};

TEST_F(SwiftViewCsvTest, GridExportIsExactWithHiddenRowsIncluded) {
  SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kCompact, {kBasicHeaderBlock, kTrailerBlock});
  settings.displayLevel = 1;
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import_);
  const std::string path = folder_ + "/grid.csv";
  const SwiftViewCsvResult result = ExportSwiftViewGrid(model, path);
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(result.lines, 18u);
  EXPECT_EQ(testenv::ReadFile(path), kCompactCsv);
  EXPECT_EQ(TempFilesIn(folder_), 0u);
  EXPECT_TRUE(calls_->calls.empty());
}

// The batch export streams the rows the grid would hold: the same bytes in
// every mode.
TEST_F(SwiftViewCsvTest, BatchExportWritesWhatTheGridHolds) {
  const std::string batchPath = folder_ + "/batch.csv";
  const std::string gridPath = folder_ + "/grid.csv";
  SwiftViewSettings compact = svfixture::Settings(SwiftViewMode::kCompact, {kBasicHeaderBlock, kTrailerBlock});
  ASSERT_TRUE(ExportSwiftViewCsv(import_, batchPath, compact).ok());
  EXPECT_EQ(testenv::ReadFile(batchPath), kCompactCsv);

  for (SwiftViewMode mode : {SwiftViewMode::kStandard, SwiftViewMode::kExtended}) {
    const SwiftViewSettings settings = svfixture::Settings(mode, {kBasicHeaderBlock, kApplicationHeaderBlock,
                                                                  kUserHeaderBlock, kTrailerBlock});
    SwiftViewModel model = svfixture::ModelOver(&settings);
    model.ShowImport(&import_);
    ASSERT_TRUE(ExportSwiftViewGrid(model, gridPath).ok());
    const SwiftViewCsvResult batch = ExportSwiftViewCsv(import_, batchPath, settings);
    ASSERT_TRUE(batch.ok());
    EXPECT_EQ(batch.lines, static_cast<std::size_t>(model.RowCount()) + 1);
    const std::string bytes = testenv::ReadFile(batchPath);
    EXPECT_EQ(bytes, testenv::ReadFile(gridPath));
    EXPECT_EQ(bytes.substr(0, bytes.find('\n')),
              mode == SwiftViewMode::kStandard
                  ? "Num;Content;Description / Value;Specification"
                  : "Num;Content;Value;Description;Data Type;Reference Key;Field Specification");
  }
}

TEST_F(SwiftViewCsvTest, BatchExportReadsTheStore) {
  const std::string path = folder_ + "/store.csv";
  ASSERT_TRUE(ExportSwiftViewCsv(import_, path).ok());  // missing settings: compact, no blocks
  const std::string bytes = testenv::ReadFile(path);
  EXPECT_EQ(bytes.substr(0, bytes.find('\n')), "Num;Description;Tag;Qualifier;Value");
  EXPECT_EQ(bytes.find("Basic Header Block"), std::string::npos);
}

TEST_F(SwiftViewCsvTest, GridExportFollowsTheFilter) {
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kCompact);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import_);
  ApplySwiftViewFilter(model, {"MT940", 0, "", false});
  const std::string path = folder_ + "/filtered.csv";
  ASSERT_TRUE(ExportSwiftViewGrid(model, path).ok());
  EXPECT_EQ(testenv::ReadFile(path), "Num;Description;Tag;Qualifier;Value\n2;MT940  (Customer Statement);;;\n");
  // An empty grid writes an empty file.
  model.ShowImport(nullptr);
  ASSERT_TRUE(ExportSwiftViewGrid(model, path).ok());
  EXPECT_EQ(testenv::ReadFile(path), "");
}

TEST_F(SwiftViewCsvTest, RowLimitsAreCheckedBeforeWriting) {
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kStandard);  // 26 rows
  const std::string path = folder_ + "/limit.csv";
  const SwiftViewCsvResult fits = ExportSwiftViewCsv(import_, path, settings, {30, 26});
  ASSERT_TRUE(fits.ok());
  EXPECT_EQ(fits.lines, 27u);
  EXPECT_TRUE(calls_->calls.empty());

  const SwiftViewCsvResult past = ExportSwiftViewCsv(import_, path, settings, {30, 25});
  EXPECT_EQ(past.status, SwiftViewCsvStatus::kTooManyRows);
  EXPECT_EQ(past.lines, 0u);
  EXPECT_EQ(testenv::ReadFile(path), "");  // the empty grid
  ASSERT_EQ(calls_->calls.size(), 1u);
  EXPECT_EQ(calls_->calls[0].text, "Gird capacity exhausted.");
  EXPECT_EQ(calls_->calls[0].caption, "Too many data rows.");
}

TEST_F(SwiftViewCsvTest, UnopenablePathsGiveTheTextsAndLeaveNothing) {
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kCompact);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import_);
  const std::string missing = folder_ + "/no/such/folder/x.csv";
  SwiftViewCsvResult result = ExportSwiftViewGrid(model, missing);
  EXPECT_EQ(result.status, SwiftViewCsvStatus::kOpenFailed);
  result = ExportSwiftViewCsv(import_, missing, settings);
  EXPECT_EQ(result.status, SwiftViewCsvStatus::kOpenFailed);
  result = ExportSwiftViewGrid(model, folder_);  // a folder
  EXPECT_EQ(result.status, SwiftViewCsvStatus::kOpenFailed);
  ASSERT_EQ(calls_->calls.size(), 3u);
  EXPECT_EQ(calls_->calls[0].text, "Can't open file " + missing);
  EXPECT_EQ(calls_->calls[0].style, msgbox::kIconWarning);
  EXPECT_EQ(calls_->calls[1].text, "Can't open file export file " + missing);
  EXPECT_EQ(calls_->calls[2].text, "Can't open file " + folder_);
  EXPECT_EQ(TempFilesIn(folder_), 0u);
}

// A full disk, made by a file size limit: the export fails with a text naming
// the file, the old file stays as it was and no temporary file is left.
TEST_F(SwiftViewCsvTest, FailedWriteNeverReplacesTheTarget) {
  SwiftImport big;
  for (int i = 0; i < 3000; ++i) big.AddMessage(svfixture::AcceptedMessage());  // several MiB of CSV
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kExtended);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import_);
  const std::string path = folder_ + "/full.csv";
  testenv::WriteFile(path, "old");

  struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
      previousHandler = std::signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &previous);
      rlimit limited = previous;
      limited.rlim_cur = bytes;
      setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
      setrlimit(RLIMIT_FSIZE, &previous);
      std::signal(SIGXFSZ, previousHandler);
    }
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
  };
  SwiftViewCsvResult streamed;
  SwiftViewCsvResult small;
  {
    FileSizeLimit limit(200);
    streamed = ExportSwiftViewCsv(big, path, settings);  // fails while streaming
    small = ExportSwiftViewGrid(model, path);            // fails on the last write
  }
  EXPECT_EQ(streamed.status, SwiftViewCsvStatus::kWriteFailed);
  EXPECT_EQ(small.status, SwiftViewCsvStatus::kWriteFailed);
  EXPECT_EQ(testenv::ReadFile(path), "old");
  EXPECT_EQ(TempFilesIn(folder_), 0u);
  ASSERT_EQ(calls_->calls.size(), 2u);
  EXPECT_EQ(calls_->calls[0].text, "Can't write export file " + path + ": File too large");
  EXPECT_EQ(calls_->calls[1].text, "Can't write file " + path + ": File too large");
}

TEST(SwiftViewCsvNames, ProposalAndExtension) {
  EXPECT_EQ(SwiftViewDefaultExportName(2021, 9, 3), "SwiftExport-2021-9-3.csv");
  EXPECT_EQ(SwiftViewDefaultExportName(2024, 12, 31), "SwiftExport-2024-12-31.csv");
  EXPECT_EQ(SwiftViewDefaultExportName().rfind("SwiftExport-", 0), 0u);
  EXPECT_EQ(SwiftViewExportFileName("result"), "result.csv");
  EXPECT_EQ(SwiftViewExportFileName("result.txt"), "result.txt");
  EXPECT_EQ(SwiftViewExportFileName("/data.d/result"), "/data.d/result");  // any "." counts
}

}  // namespace
