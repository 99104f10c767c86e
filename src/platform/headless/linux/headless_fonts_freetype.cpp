/*
 * Binds the headless backend's text to FreeType through that engine's service factory.
 */
#include "platform/headless/headless_fonts.h"

namespace platform::headless {

std::unique_ptr<FontService> CreateHeadlessFonts() { return CreateFreeTypeFontService(); }

std::string_view HeadlessFontsName() { return "FreeType"; }

}  // namespace platform::headless
