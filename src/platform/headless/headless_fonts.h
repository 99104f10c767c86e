// The headless backend's text: the platform's own font service, chosen when the backend is built
// (one of headless_fonts_*.cpp), so that its pictures show the text the native program draws.
#pragma once

#include <memory>
#include <string_view>

#include "platform/font_service.h"

namespace platform::headless {

std::unique_ptr<FontService> CreateHeadlessFonts();

// "FreeType" or "GDI": for the few test expectations that hold for one text engine only.
std::string_view HeadlessFontsName();

}  // namespace platform::headless
