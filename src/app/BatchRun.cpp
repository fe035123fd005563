#include "app/BatchRun.h"

#include "ui/model/ImportViewModel.h"

namespace batchrun {

void RunBatchImport(const CommandLineOptions& options) {
  ImportViewOptions viewOptions;
  viewOptions.batchMode = true;
  viewOptions.exportPath = options.exportPath;
  viewOptions.holdFilePath = options.holdFilePath;
  viewOptions.messageTypeFilter = options.messageTypeFilter;
  ImportViewModel view(viewOptions);
  view.AddFiles({options.messageFilePath}, false);
  // The "/EXPORT:" file is written by the import itself, as it reads.
  view.Import();
}

}  // namespace batchrun
