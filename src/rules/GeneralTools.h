// GeneralTools: small shared functions: names of import status and data type
// codes, the id generator, display formats of numbers, dates and times, the
// XML entity encoder and a text splitter. (The value rows of a parsed message
// are in ValueRows.h.)
//
// State: only the id counter (shared with ObjectId::New) and the display
// formats read from DisplayFormats.h. Failures: XmlEntitiesEncode raises
// SException for texts over 10,000 characters; nothing else fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace generaltools {

constexpr std::size_t kXmlEncodeMaxLength = 10000;

// 0 "Ready to Load" ... 6 "Deactivated"; other codes "Undefined".
std::string ImportStatusName(int code);
// 0 "String" ... 6 "Currency"; other codes "Undef".
std::string DataTypeName(int code);
// 0 to 6 for an exact, case-sensitive name, else 7 ("Undef" too).
int DataTypeCode(std::string_view name);

// A new id text: "%ld%ld%d%ld" of time, processor milliseconds, process id
// and the advanced id counter, at most its last 32 characters.
std::string NewId();

// Digit grouping of a number text with the application's grouping character,
// or with the one given ("" leaves the text unchanged, as does a text of 50 or
// more characters). A trailing "." is dropped; from the last "." on the text
// is kept as it is.
std::string GroupDigits(std::string_view text);
std::string GroupDigits(std::string_view text, std::string_view groupingChar);

// YYYYMMDD and YYMMDD rearranged to the application's date pattern (or the
// one given) with its separator; other texts unchanged.
std::string DisplayDate(std::string_view text);
std::string DisplayDate(std::string_view text, std::string_view datePattern, std::string_view separator);

// HHMMSS gives HH:MM:SS, HHMM gives HH:MM; other texts unchanged.
std::string DisplayTime(std::string_view text);

// Replaces " ' & < > by their five XML entities; every other byte is copied.
// Raises SException "string buffer too small (function XmlEntitiesEncode)."
// for a text longer than 10,000 characters.
std::string XmlEntitiesEncode(std::string_view text);
// The same, appended to out (nothing is appended when it raises).
void AppendXmlEntitiesEncoded(std::string_view text, std::string& out);

// Splits text at every non-overlapping separator, left to right. Pieces are
// appended to pieces (empty ones only with keepEmpty; an empty last piece
// never). Returns the number of separators found; 1 with the whole text when
// there is none; 0 and nothing appended for an empty text or separator.
int Split(std::string_view text, std::string_view separator, bool keepEmpty, std::vector<std::string>& pieces);

}  // namespace generaltools
