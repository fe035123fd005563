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
//
// With "/DB:YES" the import is stored in the program's database while it is
// read (db/DatabaseSink.h): chunk by chunk, with the match keys of the loaded
// definitions, the message file unless "/SAVEFILE:NO".
//
// ValidateStoredMessage ("/DBVALIDATE:<id>"): the tValidation text of that id
// is written to a temporary file (line ends made CR LF), imported like
// "/FILE:", and the result written back: "Successful Validation" with code 1,
// or for each message with an error or warning "Error in message number: %d,
// line number: %d\r\n" and its error text, with code 9. An id that is not a
// number is logged and nothing is written.
//
// RunBatchMatch ("/MATCH:<master>;<compare>"): each side is a stored import
// id or the file name of a stored import (its latest import); several
// imports on one side are separated by ",". The comparison runs as "Match
// Imports" of the Matching View with the settings' options (master rows on
// the left, matched messages only); its summary with the counters goes to
// the application log, and with "/EXPORT:" the Matching View's rows go to
// that file as its "Export Data" writes them. Without a window there is no
// grid row bound: every listed message is counted and exported. A side that is empty or names
// no stored import is logged ("Match: ...") and nothing is compared.
#pragma once

#include <string>

#include "app/CommandLine.h"

class SwiftImport;

namespace batchrun {

void RunBatchImport(const CommandLineOptions& options);
void ValidateStoredMessage(const CommandLineOptions& options);
// false when the run did not complete (the reason is logged).
bool RunBatchMatch(const CommandLineOptions& options);
// The result text of a validation run and its code (1 or 9).
std::string ValidationResultText(const SwiftImport& import, int* code);

}  // namespace batchrun
