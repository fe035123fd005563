#include "ui/model/SwiftViewCsv.h"

#include <ctime>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "model/SwiftImport.h"
#include "ui/model/SwiftViewCells.h"
#include "ui/model/SwiftViewCsvFile.h"
#include "ui/model/SwiftViewModel.h"
#include "ui/model/SwiftViewRows.h"

namespace {

// How a failure is told: the page's texts or those of the batch option.
struct Texts {
  const char* openFailed;
  const char* writeFailed;
};
constexpr Texts kPageTexts = {"Can't open file ", "Can't write file "};
constexpr Texts kBatchTexts = {"Can't open file export file ", "Can't write export file "};

SwiftViewCsvResult Fail(SwiftViewCsvStatus status, std::string message) {
  ShowMessage(message, msgbox::kIconWarning);
  SwiftViewCsvResult result;
  result.status = status;
  result.message = std::move(message);
  return result;
}

SwiftViewCsvResult OpenFailed(const Texts& texts, const std::string& path, const std::string& reason) {
  AppLog::Instance().Write("CSV export to " + path + " failed: " + reason);
  return Fail(SwiftViewCsvStatus::kOpenFailed, texts.openFailed + path);
}

SwiftViewCsvResult WriteFailed(const Texts& texts, const std::string& path, const std::string& reason) {
  return Fail(SwiftViewCsvStatus::kWriteFailed, texts.writeFailed + path + ": " + reason);
}

void AppendTitles(SwiftViewMode mode, std::string& out) {
  bool first = true;
  for (std::string_view title : SwiftViewColumnTitles(mode)) {
    if (!first) out += ';';
    first = false;
    out += title;
  }
  out += kSwiftViewCsvLineEnd;
}

// Formats each row straight into the file's buffer.
class CsvSink final : public SwiftViewRowSink {
 public:
  CsvSink(SwiftViewCsvFile& file, const SwiftViewCells& cells) : file_(file), cells_(cells) {}

  bool Add(const SwiftViewRow& row, std::uint8_t, const SwiftParsedMessage& message) override {
    std::string& out = file_.buffer();
    cells_.AppendJoinedRow(row, message, static_cast<int>(row.message) + 1, out);
    out += kSwiftViewCsvLineEnd;
    ++lines_;
    return file_.FlushIfFull(&error_);
  }

  std::size_t lines() const { return lines_; }
  const std::string& error() const { return error_; }

 private:
  SwiftViewCsvFile& file_;
  const SwiftViewCells& cells_;
  std::size_t lines_ = 0;
  std::string error_;
};

}  // namespace

SwiftViewCsvResult ExportSwiftViewGrid(const SwiftViewModel& model, const std::string& path) {
  SwiftViewCsvFile file;
  std::string error;
  if (!file.Open(path, &error)) return OpenFailed(kPageTexts, path, error);
  SwiftViewCsvResult result;
  if (model.ColumnCount() > 0) {
    AppendTitles(model.Mode(), file.buffer());
    ++result.lines;
  }
  const int rows = model.ColumnCount() > 0 ? model.RowCount() : 0;
  for (int row = 0; row < rows; ++row) {
    model.AppendJoinedRow(row, file.buffer());
    file.buffer() += kSwiftViewCsvLineEnd;
    ++result.lines;
    if (!file.FlushIfFull(&error)) return WriteFailed(kPageTexts, path, error);
  }
  if (!file.Commit(&error)) return WriteFailed(kPageTexts, path, error);
  return result;
}

SwiftViewCsvResult ExportSwiftViewCsv(const SwiftImport& import, const std::string& path,
                                      const SwiftViewSettings& settings, SwiftViewRowLimits limits) {
  SwiftViewRowOptions options;
  options.mode = settings.mode;
  for (int block = 0; block < kSwiftViewBlockCount; ++block) options.showBlock[block] = settings.showBlock[block];
  options.limits = limits;
  const bool fits = CountSwiftViewRows(import, options).status == SwiftViewBuildStatus::kOk;
  if (!fits) {
    ShowMessageTitled(std::string(swiftviewtext::kTooManyRowsText), std::string(swiftviewtext::kTooManyRowsCaption),
                      msgbox::kIconInformation);
  }

  SwiftViewCsvFile file;
  std::string error;
  if (!file.Open(path, &error)) return OpenFailed(kBatchTexts, path, error);
  SwiftViewCsvResult result;
  if (fits) {
    AppendTitles(settings.mode, file.buffer());
    const SwiftViewCells cells(settings.mode, settings);
    CsvSink sink(file, cells);
    const SwiftViewBuildResult built = BuildSwiftViewRows(import, options, sink);
    if (built.status != SwiftViewBuildStatus::kOk) return WriteFailed(kBatchTexts, path, sink.error());
    result.lines = sink.lines() + 1;
  } else {
    result.status = SwiftViewCsvStatus::kTooManyRows;
    result.message = swiftviewtext::kTooManyRowsText;
  }
  if (!file.Commit(&error)) return WriteFailed(kBatchTexts, path, error);
  return result;
}

SwiftViewCsvResult ExportSwiftViewCsv(const SwiftImport& import, const std::string& path) {
  return ExportSwiftViewCsv(import, path, SwiftViewSettings::FromStore());
}

SwiftViewCsvExportSink::SwiftViewCsvExportSink(std::string path, const SwiftViewSettings& settings)
    : path_(std::move(path)), settings_(settings) {}

void SwiftViewCsvExportSink::Begin(SwiftImport& /*import*/, const std::string& /*input*/) {
  result_ = SwiftViewCsvResult();
  failed_ = false;
  shown_ = 0;
  open_ = file_.Open(path_, &reason_);
  if (!open_) {
    result_.status = SwiftViewCsvStatus::kOpenFailed;
    return;
  }
  AppendTitles(settings_.mode, file_.buffer());
  result_.lines = 1;
}

ImportSink::Result SwiftViewCsvExportSink::Consume(SwiftImport& /*import*/, const ImportChunk& chunk) {
  if (!open_ || failed_) return Result::kGoOn;
  SwiftViewRowOptions options;
  options.mode = settings_.mode;
  for (int block = 0; block < kSwiftViewBlockCount; ++block) options.showBlock[block] = settings_.showBlock[block];
  options.limits.capacity = static_cast<std::size_t>(-1);
  options.limits.checkLimit = static_cast<std::size_t>(-1);
  const SwiftViewCells cells(settings_.mode, settings_);
  CsvSink sink(file_, cells);
  const SwiftViewBuildResult built = BuildSwiftViewRows(chunk.messages, shown_, options, sink);
  shown_ += static_cast<std::uint32_t>(built.messages);
  result_.lines += sink.lines();
  if (built.status != SwiftViewBuildStatus::kOk) {
    failed_ = true;
    reason_ = sink.error();
    result_.status = SwiftViewCsvStatus::kWriteFailed;
  }
  return Result::kGoOn;
}

void SwiftViewCsvExportSink::Finish(SwiftImport& /*import*/, bool complete) {
  if (!open_) return;
  if (!complete) {
    // No export after a failed import: the earlier file stays as it was.
    file_.Discard();
    result_.status = SwiftViewCsvStatus::kNotWritten;
    return;
  }
  if (!failed_ && !file_.Commit(&reason_)) {
    failed_ = true;
    result_.status = SwiftViewCsvStatus::kWriteFailed;
  }
  if (failed_) file_.Discard();
}

SwiftViewCsvResult SwiftViewCsvExportSink::Report() const {
  switch (result_.status) {
    case SwiftViewCsvStatus::kOpenFailed:
      return OpenFailed(kBatchTexts, path_, reason_);
    case SwiftViewCsvStatus::kWriteFailed:
      return WriteFailed(kBatchTexts, path_, reason_);
    default:
      return result_;
  }
}

std::string SwiftViewDefaultExportName(int year, int month, int day) {
  return "SwiftExport-" + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + ".csv";
}

std::string SwiftViewDefaultExportName() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  return SwiftViewDefaultExportName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string SwiftViewExportFileName(const std::string& chosen) {
  return chosen.find('.') == std::string::npos ? chosen + ".csv" : chosen;
}
