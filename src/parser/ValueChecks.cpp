#include "parser/ValueChecks.h"

#include <algorithm>

void ToDecimalPoint(std::string& value) {
  std::replace(value.begin(), value.end(), ',', '.');
  if (!value.empty() && value.back() == '.') value.push_back('0');
}

int DecimalCount(std::string_view value) {
  const auto comma = value.find(',');
  return comma == std::string_view::npos ? 0 : static_cast<int>(value.size() - comma - 1);
}

bool CheckNumericValue(std::string_view value, const FieldDetailRow& row, std::string_view lineCurrency,
                       std::string_view messageType, const CurrencyMap& currencies,
                       const ParserSettings& settings, std::string* errorText) {
  if (settings.checkLengthOfNumberFields && row.FLDNumberCheck > 0) {
    if (value.size() > static_cast<std::size_t>(row.FLDNumberCheck)) {
      *errorText = "Error: Decimal number field too long.\n   Expected number field format " +
                   std::to_string(row.FLDNumberCheck) + "d.";
      return false;
    }
    if (row.requiresDecimalComma && value.find(',') == std::string_view::npos) {
      *errorText = "Error: The number part must contain a decimal comma (even if no decimal digits are present).";
      return false;
    }
  }
  if (settings.checkDecimalPlaces && row.FLDCurMaxDecimals == 1 && !lineCurrency.empty() &&
      messageType != "MT601") {
    const CurrencyRow* currency = currencies.Find(lineCurrency);
    if (currency != nullptr && currency->CURMaxDecimals < DecimalCount(value)) {
      *errorText = "Error: Currency " + std::string(lineCurrency) + " allows max " +
                   std::to_string(currency->CURMaxDecimals) + " decimal digits after the ,\n   within an amount field.";
      return false;
    }
  }
  return true;
}

bool CheckCurrencyValue(std::string_view value, const CurrencyMap& currencies, std::string* errorText) {
  if (currencies.Contains(value)) return true;
  *errorText = "Error: Invalid currency code " + std::string(value) + "\r\n";
  return false;
}
