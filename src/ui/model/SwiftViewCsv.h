// CSV export of the Swift View: every grid row (the header row and hidden rows
// included) as its cell texts from column 0 to the last, joined by ";" with
// nothing quoted or escaped, each line ended by a line feed. Single-byte text
// as held in the model.
//
// Two entry points:
// - ExportSwiftViewGrid: "Export Data" of the page, the grid as it stands
//   (after a filter, in the current mode).
// - ExportSwiftViewCsv: the "/EXPORT:" file of a batch run, the import as a
//   fill would show it, without any window or view model. Rows are made and
//   written one at a time, so memory stays flat however large the import.
//   The row limits of the grid apply and are checked before anything is
//   written: past them "Gird capacity exhausted." is shown (logged in batch
//   runs) and the file holds what the empty grid holds, nothing.
//
// Writing goes through SwiftViewCsvFile: the target is replaced only by a
// complete file. Failures are shown with ShowMessage as warnings and returned:
// a file that cannot be opened gives "Can't open file <path>" (batch:
// "Can't open file export file <path>"), a failed write (a full disk) "Can't
// write file <path>: <reason>" (batch: "Can't write export file <path>:
// <reason>"); the system's reason for an open failure goes to the
// application log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "import/ImportSink.h"
#include "ui/model/SwiftViewCsvFile.h"
#include "ui/model/SwiftViewSettings.h"
#include "ui/model/SwiftViewTypes.h"

class SwiftImport;
class SwiftViewModel;

inline constexpr std::string_view kSwiftViewCsvLineEnd = "\n";

// kNotWritten: the import failed, so no export was written.
enum class SwiftViewCsvStatus { kWritten, kTooManyRows, kOpenFailed, kWriteFailed, kNotWritten };

struct SwiftViewCsvResult {
  SwiftViewCsvStatus status = SwiftViewCsvStatus::kWritten;
  std::size_t lines = 0;  // lines written, the header row included
  std::string message;    // the text shown on failure
  bool ok() const { return status == SwiftViewCsvStatus::kWritten; }
};

SwiftViewCsvResult ExportSwiftViewGrid(const SwiftViewModel& model, const std::string& path);

SwiftViewCsvResult ExportSwiftViewCsv(const SwiftImport& import, const std::string& path,
                                      const SwiftViewSettings& settings, SwiftViewRowLimits limits = {});
// With the settings of the store (SwiftViewSettings::FromStore).
SwiftViewCsvResult ExportSwiftViewCsv(const SwiftImport& import, const std::string& path);

// The "/EXPORT:" file of a batch run as a sink of the import: the same lines
// as ExportSwiftViewCsv, written chunk by chunk while the file is read, with
// no row bound (the bound is the window grid's; a file has none). The target
// is replaced only when the import completed and every line was written;
// after a failed import it stays as it was. Report shows the outcome's
// failure text (batch texts) and returns the result; call it after Finish.
class SwiftViewCsvExportSink : public ImportSink {
 public:
  SwiftViewCsvExportSink(std::string path, const SwiftViewSettings& settings);

  void Begin(SwiftImport& import, const std::string& input) override;
  Result Consume(SwiftImport& import, const ImportChunk& chunk) override;
  void Finish(SwiftImport& import, bool complete) override;
  SwiftViewCsvResult Report() const;

 private:
  std::string path_;
  SwiftViewSettings settings_;
  SwiftViewCsvFile file_;
  SwiftViewCsvResult result_;
  bool open_ = false;
  bool failed_ = false;
  std::string reason_;
  std::uint32_t shown_ = 0;
};

// The save dialog's proposal "SwiftExport-%d-%d-%d.csv" (no leading zeros).
std::string SwiftViewDefaultExportName(int year, int month, int day);
// The same for today's local date.
std::string SwiftViewDefaultExportName();
// A chosen name without any "." gets ".csv".
std::string SwiftViewExportFileName(const std::string& chosen);
