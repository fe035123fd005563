// ReleaseWriter: writes a compiled release as the rule files the loader
// reads, and prints any rule file back as plain rows.
//
// Files, in the folder given, each named release + name: FormatSpec.dat,
// StateTable1.dat ... StateTable9.dat (one per message category, all nine
// written, empty ones too), FieldDetail.dat, Description.dat, RuleEntry.dat,
// SwiftCodes.dat, QualifierCodes.dat, Currency.dat, MessageTypes.dat, CodeLists.dat
// enciphered (header line: version, version detail); MLDetail.dat and
// QualifSpec.dat plain. Written through RuleFileWriter, so the bytes are
// exactly what FileFormatLoader reads; the folder is created when missing.
//
// Failures: SException from RuleFileWriter ("Can't write rule file <path>",
// a row the loader could not read back), std::runtime_error for a folder that
// cannot be created, or a file that cannot be read or deciphered when dumped.
#pragma once

#include <string>
#include <vector>

#include "rules/RuleCipher.h"
#include "rules/compiler/ReleaseCompiler.h"

namespace rulec {

// Paths of the files written, in writing order.
std::vector<std::string> WriteRelease(const CompiledRelease& release, const std::string& folder,
                                      const RuleCipherKey& key);

// True for the rule files that are not enciphered (MLDetail.dat, QualifSpec.dat,
// NetworkRules.dat).
bool IsPlainRuleFile(const std::string& path);

// The rows of a rule file as plain text: the lines up to the end of the table
// (for enciphered files the header line first, without the filler after the
// empty line that ends the table), fields separated by the byte 0xA7, each
// line ending with LF.
std::string DumpRuleFile(const std::string& path, const RuleCipherKey& key);

}  // namespace rulec
