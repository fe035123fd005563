#include "rules/DisplayFormats.h"

namespace {

DisplayFormats& Current() {
  static DisplayFormats formats;
  return formats;
}

}  // namespace

DisplayFormats DisplayFormatsFromSettings(int dateFormat, int dateSeparator, int thousandSeparator) {
  DisplayFormats formats;
  formats.datePattern = dateFormat == 1 ? "MM.dd.yyyy" : "dd.MM.yyyy";
  switch (dateSeparator) {
    case 1: formats.dateSeparator = "/"; break;
    case 2: formats.dateSeparator = "-"; break;
    default: formats.dateSeparator = "."; break;
  }
  switch (thousandSeparator) {
    case 1: formats.groupingChar = " "; break;
    case 2: formats.groupingChar = "'"; break;
    case 3: formats.groupingChar = ","; break;
    case 4: formats.groupingChar = "."; break;
    default: formats.groupingChar.clear(); break;
  }
  return formats;
}

void SetDisplayFormats(const std::string& datePattern, const std::string& dateSeparator,
                       const std::string& groupingChar) {
  DisplayFormats& formats = Current();
  formats.datePattern = datePattern;
  formats.dateSeparator = dateSeparator;
  formats.groupingChar = groupingChar;
}

void SetDisplayFormats(const DisplayFormats& formats) {
  SetDisplayFormats(formats.datePattern, formats.dateSeparator, formats.groupingChar);
}

const DisplayFormats& GetDisplayFormats() { return Current(); }
const std::string& DisplayDatePattern() { return Current().datePattern; }
const std::string& DisplayDateSeparator() { return Current().dateSeparator; }
const std::string& DisplayGroupingChar() { return Current().groupingChar; }
