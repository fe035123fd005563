#include "parser/DateChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DateChecks, CalendarDates) {
  struct Case {
    const char* digits;
    bool valid;
  } cases[] = {
      {"20210228", true},  {"20210229", false}, {"20240229", true},  {"20000229", true},  {"19000229", false},
      {"20210230", false}, {"20210431", false}, {"20211231", true},  {"20211301", false}, {"20210100", false},
      {"20210001", false}, {"210228", true},    {"210229", false},   {"240229", true},    {"000229", true},
      {"211131", false},   {"0229", true},      {"0230", false},     {"1231", true},      {"1301", false},
      {"2021022", false},  {"2021O228", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(datecheck::IsValidDate(c.digits), c.valid) << c.digits;
}

TEST(DateChecks, TimesOfDay) {
  struct Case {
    const char* digits;
    bool valid;
  } cases[] = {
      {"000000", true}, {"235959", true}, {"240000", false}, {"236000", false}, {"235960", false},
      {"2359", true},   {"2400", false},  {"1260", false},   {"13", true},      {"24", false},
      {"12345", false}, {"12:00", false},
  };
  for (const Case& c : cases) EXPECT_EQ(datecheck::IsValidTime(c.digits), c.valid) << c.digits;
}

}  // namespace
