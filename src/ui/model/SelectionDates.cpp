/*
 * Builds local dates at noon and moves them by whole days through mktime; DefaultRange ends today
 * and starts TimeFrameForSelection days earlier.
 */
#include "ui/model/SelectionDates.h"

#include "base/SettingsKeys.h"

namespace selectiondates {

std::tm Today() {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  day.tm_hour = 12;
  day.tm_min = 0;
  day.tm_sec = 0;
  return day;
}

std::tm DaysBefore(const std::tm& day, int days) {
  std::tm result = day;
  // mktime normalises the day, so day 3 minus 7 becomes day 27 of a 31-day previous month.
  result.tm_mday -= days;
  result.tm_hour = 12;
  result.tm_min = 0;
  result.tm_sec = 0;
  result.tm_isdst = -1;
  std::mktime(&result);
  return result;
}

DateRange DefaultRange() {
  DateRange range;
  range.to = Today();
  range.from = DaysBefore(range.to, settings::TimeFrameForSelection());
  return range;
}

}  // namespace selectiondates
