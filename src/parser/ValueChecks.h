// Value checks of decomposed field values: number length, decimal comma,
// decimal places against the currency, currency codes; and the conversion of
// a number's decimal commas to points.
//
// Each check returns true when the value passes, or false with *errorText set
// to the rejection text; it changes nothing else. No allocation when a value
// passes.
#pragma once

#include <string>
#include <string_view>

#include "parser/ParserSettings.h"
#include "rules/RuleContainers.h"
#include "rules/RuleTables.h"

// Every "," becomes "."; a value that then ends in "." gets a "0" appended.
void ToDecimalPoint(std::string& value);

// The characters after the first "," ("1,2,3" has 3); 0 without a comma.
int DecimalCount(std::string_view value);

// A numeric field detail value (FLDType 1) before its commas are converted:
// with settings.checkLengthOfNumberFields and FLDNumberCheck > 0 the length
// and, for a pattern holding "+,{0,1}", the decimal comma; with
// settings.checkDecimalPlaces, FLDCurMaxDecimals 1, a currency met earlier in
// the line (lineCurrency not empty) and a message type other than MT601, the
// decimals against that currency's CURMaxDecimals (an unknown currency is not
// checked).
bool CheckNumericValue(std::string_view value, const FieldDetailRow& row, std::string_view lineCurrency,
                       std::string_view messageType, const CurrencyMap& currencies,
                       const ParserSettings& settings, std::string* errorText);

// A currency code value: it must be a CURCode of the table.
bool CheckCurrencyValue(std::string_view value, const CurrencyMap& currencies, std::string* errorText);
