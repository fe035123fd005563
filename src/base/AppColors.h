// Application-wide grid colours (RGB encoding: red in bits 0-7, green 8-15,
// blue 16-23), read at start-up and edited by the colour page.
#pragma once

#include <cstdint>

struct AppColors {
  std::uint32_t topBackground = 0xE0FFFF;
  std::uint32_t detailBackground = 0xFFFFFF;
  std::uint32_t attributeText = 0x000000;
  std::uint32_t descriptionText = 0x646464;
  std::uint32_t attributeBackground = 0xFFE6E6;
  std::uint32_t detailSpecText = 0xFF6464;
};

const AppColors& GetAppColors();
AppColors& MutableAppColors();
