#include "base/AppColors.h"

namespace {
AppColors& Storage() {
  static AppColors colors;
  return colors;
}
}  // namespace

const AppColors& GetAppColors() { return Storage(); }
AppColors& MutableAppColors() { return Storage(); }
