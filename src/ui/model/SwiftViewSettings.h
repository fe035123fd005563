// SwiftViewSettings: what the Swift View reads from the settings store and the
// application-wide display formats and colours, taken as one snapshot.
//
// FromStore reads GRID ShowCompctMode, GridLevel, AttributeSeparator and
// ShowBlock1/2/3/5 (on iff "1"), PARSER ShowWarnings (off iff "0"), and the
// current display formats and grid colours. A missing GridLevel gives 0 (no
// data row shown); "4" gives 255 (all levels). Never fails: missing or odd
// values give the readings of the settings table.
#pragma once

#include <cstdint>
#include <string>

#include "base/AppColors.h"
#include "rules/DisplayFormats.h"
#include "ui/model/SwiftViewTypes.h"

struct SwiftViewSettings {
  SwiftViewMode mode = SwiftViewMode::kCompact;
  int displayLevel = 0;  // 0 to 255
  bool showBlock[kSwiftViewBlockCount] = {false, false, false, false};
  bool showWarnings = true;
  std::string attributeSeparator = " | ";
  DisplayFormats formats;
  AppColors colours;

  static SwiftViewSettings FromStore();
};

// GridLevel as a display level: 4 gives 255, values outside 0..255 are
// clamped.
int SwiftViewDisplayLevel(std::int32_t gridLevel);
