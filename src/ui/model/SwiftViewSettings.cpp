#include "ui/model/SwiftViewSettings.h"

#include "base/SettingsKeys.h"

int SwiftViewDisplayLevel(std::int32_t gridLevel) {
  if (gridLevel == 4) return 255;
  if (gridLevel < 0) return 0;
  if (gridLevel > 255) return 255;
  return static_cast<int>(gridLevel);
}

SwiftViewSettings SwiftViewSettings::FromStore() {
  SwiftViewSettings s;
  s.mode = SwiftViewModeFromSetting(settings::ShowCompctMode());
  s.displayLevel = SwiftViewDisplayLevel(settings::GridLevel());
  s.showBlock[kBasicHeaderBlock] = settings::ShowBlock1();
  s.showBlock[kApplicationHeaderBlock] = settings::ShowBlock2();
  s.showBlock[kUserHeaderBlock] = settings::ShowBlock3();
  s.showBlock[kTrailerBlock] = settings::ShowBlock5();
  s.showWarnings = settings::ShowWarnings();
  s.attributeSeparator = settings::AttributeSeparator();
  s.formats = GetDisplayFormats();
  s.colours = GetAppColors();
  return s;
}
