/*
 * Gives the headless backend GDI as its text engine, with the matching name.
 */
#include "platform/headless/headless_fonts.h"
#include "platform/win32/gdi_font_service.h"

namespace platform::headless {

std::unique_ptr<FontService> CreateHeadlessFonts() { return CreateGdiFontService(); }

std::string_view HeadlessFontsName() { return "GDI"; }

}  // namespace platform::headless
