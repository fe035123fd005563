// Network rule checks of a field's content:
//   - RunRuleChecks: the rule codes of a format's FMTRuleChecks; only T26
//     (no "/" first or last, no "//") is acted on here, SLM belongs to the line
//     checks and other codes are ignored;
//   - CheckFieldContent: two rules for every accepted field (not only blanks,
//     no continuation line starting with ":" or "-").
//
// Stateless; no allocation when a field passes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/SwiftParsedMessage.h"
#include "rules/RuleTables.h"

// Runs the codes of `ruleCodes` (separated by ";") over the field's lines.
// For T26 the first line's checked value is, when `rulePattern` is not empty,
// the first group of rulePattern in it (empty when it does not match); every
// other line is checked whole.
// Returns true when the field passes; false with *errorText set to
//   "Error Code T26 for line '" + value + "'\n" + the rule's explanation.
// A rule pattern that cannot be compiled or evaluated shows
//   "Exception in evaluation of regular expression in rule check: %s.\n%s"
// (ShowMessage) and rethrows the RegexError.
bool RunRuleChecks(std::string_view ruleCodes, std::string_view rulePattern, std::span<const std::string_view> lines,
                   std::string* errorText);
// The same with the accepting row's FMTRuleChecks and FMTRuleApplied, using the
// row's compiled pattern handle (the form the state machine should call).
bool RunRuleChecks(const StateTableRow& row, std::span<const std::string_view> lines, std::string* errorText);

// Returns 0, or -1 after marking the message rejected: loadError 1, errorText
//   "Error (Tag " + tag + "): Field content must not be entierly composed of blank characters."
//   (a field of one non-empty line of blanks only), or
//   "Error (Tag " + tag + "): Subsequent lines may not start with a colon ':' or hyphen'-' ."
//   (a line after the first, not empty, starting with ":" or "-"),
// and errorLine = fieldLine. Called by DecomposeField; nothing else is changed.
int CheckFieldContent(SwiftParsedMessage& message, std::span<const std::string_view> lines, int fieldLine,
                      std::string_view tag);
