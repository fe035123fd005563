// The application-wide display formats of dates and numbers: date pattern,
// date separator and digit-grouping character. Set at start-up from the GRID
// settings DateFormat, DateSeparator and ThousandSeparator, and again when the
// Application Setup page is confirmed; read by the views' value formatting.
//
// Until set they hold what the settings' defaults give: "dd.MM.yyyy", "."
// and "'". Process-wide, single-threaded use.
#pragma once

#include <string>

struct DisplayFormats {
  std::string datePattern = "dd.MM.yyyy";  // or "MM.dd.yyyy"
  std::string dateSeparator = ".";         // ".", "/" or "-"
  std::string groupingChar = "'";          // "" (none), " ", "'", "," or "."
};

// DateFormat 1 gives "MM.dd.yyyy", any other "dd.MM.yyyy"; DateSeparator 1
// gives "/", 2 "-", any other "."; ThousandSeparator 0 none, 1 a blank, 2
// "'", 3 ",", 4 ".", any other none.
DisplayFormats DisplayFormatsFromSettings(int dateFormat, int dateSeparator, int thousandSeparator);

void SetDisplayFormats(const std::string& datePattern, const std::string& dateSeparator,
                       const std::string& groupingChar);
void SetDisplayFormats(const DisplayFormats& formats);

const DisplayFormats& GetDisplayFormats();
const std::string& DisplayDatePattern();
const std::string& DisplayDateSeparator();
const std::string& DisplayGroupingChar();
