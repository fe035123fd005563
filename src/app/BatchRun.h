// BatchRun: the unattended import of a batch run ("/AUTO:" with "/FILE:").
//
// RunBatchImport imports the "/FILE:" file through the Import View's import
// (ImportViewModel in batch mode), which writes the per-file lines to the
// application log and the error log; hold file and type filter come from
// the options through the parse driver. With "/EXPORT:" every row the Swift
// View's grid would show of the import is written to the export path while
// the file is read (no row bound); after a failed import no export is
// written. Failures of the export are logged after the file's lines ("Can't
// open file export file <path>", "Can't write export file <path>: <reason>").
//
// Nothing is thrown for bad input (missing or unreadable files, files with no
// valid message, unwritable outputs): they are logged and the run goes on.
// Other exceptions (memory) pass to start-up, which reports them.
#pragma once

#include "app/CommandLine.h"

namespace batchrun {

void RunBatchImport(const CommandLineOptions& options);

}  // namespace batchrun
