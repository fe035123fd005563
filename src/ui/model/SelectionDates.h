// The date range the Database View and the Select Import dialog start with:
// today minus TimeFrameForSelection days (section DATABASE) to today, as
// local calendar days.
#pragma once

#include <ctime>

namespace selectiondates {

struct DateRange {
  std::tm from{};
  std::tm to{};
};

// Today's local date (time of day noon, so that day arithmetic never meets a
// daylight saving change).
std::tm Today();
// The day `days` before the given one (after it for negative days).
std::tm DaysBefore(const std::tm& day, int days);
// Today minus TimeFrameForSelection days, to today.
DateRange DefaultRange();

}  // namespace selectiondates
