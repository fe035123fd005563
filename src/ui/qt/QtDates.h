// Calendar days between the view models (std::tm, local time) and Qt's
// date pickers.
#pragma once

#include <QDate>
#include <ctime>

inline QDate ToQDate(const std::tm& day) { return QDate(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday); }

// Noon of the day, so that day arithmetic never meets a daylight saving change.
inline std::tm FromQDate(const QDate& date) {
  std::tm day{};
  day.tm_year = date.year() - 1900;
  day.tm_mon = date.month() - 1;
  day.tm_mday = date.day();
  day.tm_hour = 12;
  day.tm_isdst = -1;
  std::mktime(&day);
  return day;
}
