// Date and time checks: every subfield that the field details of a tag mark
// as a date (FLDType 3: YYYYMMDD, YYMMDD or MMDD by its length) or a time
// (FLDType 4: HH, HHMM or HHMMSS, a sign N before it allowed) must be a real
// calendar date or time of day. The rule base says which subfields those
// are, so every format is covered without a list of tags here.
//
// A value that is not all digits is left to the format checks. Leap years:
// a year divisible by 4 and, for four-digit years, not by 100 unless by 400;
// a two-digit year is of the 2000s; MMDD allows 29 February.
//
// Failures: none thrown; a field detail pattern that cannot be compiled is
// skipped here (the decomposition reports it). Threads: as the regex cache.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/RuleSet.h"

namespace datecheck {

bool IsValidDate(std::string_view digits);  // 8, 6 or 4 digits
bool IsValidTime(std::string_view digits);  // 6, 4 or 2 digits

// The hint for a field holding an impossible date or time
// ("Found Tag but no valid data string.\r\n Check allowed date format
// 'YYYYMMDD':\r\n" and the like); "" when every date and time is valid.
// values[0] is the first line's text after the tag.
std::string DateCheckHint(const RuleSet& rules, std::string_view tag, std::span<const std::string_view> values);

// The field detail rows of a tag that hold a date or time, in order: found
// once per tag by a caller that checks many fields (none for most tags).
std::vector<const FieldDetailRow*> DateTimeRows(const RuleSet& rules, std::string_view tag);
// As above, with the tag's rows from DateTimeRows.
std::string DateCheckHint(std::span<const FieldDetailRow* const> rows, std::span<const std::string_view> values);

}  // namespace datecheck
