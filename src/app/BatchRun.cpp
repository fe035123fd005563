#include "app/BatchRun.h"

#include "model/SwiftImport.h"
#include "ui/model/ImportViewModel.h"
#include "ui/model/SwiftViewCsv.h"

namespace batchrun {
namespace {

// The batch run's stand-in for the pages: it only notes which import the
// Swift View was asked to show.
class ExportHost : public ImportViewHost {
 public:
  void ShowImport(const SwiftImport& import, bool /*rejectedOnly*/) override { shown = &import; }
  void ClearSwiftView() override { shown = nullptr; }
  const SwiftImport* shown = nullptr;
};

}  // namespace

void RunBatchImport(const CommandLineOptions& options) {
  ImportViewOptions viewOptions;
  viewOptions.batchMode = true;
  viewOptions.exportPath = options.exportPath;
  viewOptions.holdFilePath = options.holdFilePath;
  viewOptions.messageTypeFilter = options.messageTypeFilter;
  ImportViewModel view(viewOptions);
  ExportHost host;
  view.SetHost(&host);
  view.AddFiles({options.messageFilePath}, false);
  view.Import();
  if (options.exportPath.empty()) return;

  // Show would import again when nothing was loaded (the parser could not be
  // made); the failure is logged already, so the export shows an empty grid.
  if (view.ImportCount() > 0) view.Show();
  const SwiftImport empty;
  ExportSwiftViewCsv(host.shown != nullptr ? *host.shown : empty, options.exportPath);
}

}  // namespace batchrun
