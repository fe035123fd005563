// BatchRun: the unattended import of a batch run ("/AUTO:" with "/FILE:").
//
// RunBatchImport imports the "/FILE:" file through the Import View's import
// (ImportViewModel in batch mode), which writes the per-file lines to the
// application log and the error log; hold file and type filter come from
// the options through the parse driver. With "/EXPORT:" the first import is
// then shown, and the Swift View's grid is written to the export path
// (ExportSwiftViewCsv): when nothing could be imported at all, the export
// holds the header row of an empty grid. Failures of the export are logged
// by the export itself ("Can't open file export file <path>", "Can't write
// export file <path>: <reason>").
//
// Nothing is thrown for bad input (missing or unreadable files, files with no
// valid message, unwritable outputs): they are logged and the run goes on.
// Other exceptions (memory) pass to start-up, which reports them.
#pragma once

#include "app/CommandLine.h"

namespace batchrun {

void RunBatchImport(const CommandLineOptions& options);

}  // namespace batchrun
