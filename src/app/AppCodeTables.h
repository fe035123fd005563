// The SWIFT code words and qualifier codes of the application, loaded once at
// start-up from the rule files and read by the views (code word look-ups and
// underlining). Process-wide, created on first use, never destroyed before
// the process ends. Single-threaded.
#pragma once

#include "rules/RuleContainers.h"

struct AppCodeTables {
  CodeMap swiftCodes;
  CodeMap qualifierCodes;
};

AppCodeTables& ApplicationCodeTables();

// Loads both tables from the rule files of PathToRuleFiles and
// StandardsRelease (replacing what they held). Raises the rule loader's
// SException when a file cannot be read; rows read before stay.
void LoadCodeTablesFromRuleFiles();
// The same from the format database of the settings (DBFormat); raises its
// connection errors.
void LoadCodeTablesFromFormatDatabase();
