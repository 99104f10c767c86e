// The font service on GDI: the system's own faces, measured and drawn as Windows draws them.
//
// A request names a family; one the system does not have falls back to a sans-serif face with
// the classic metrics (Microsoft Sans Serif, Arial, Tahoma, ...), then to whatever GDI's mapper
// gives for a proportional sans face. Text is rendered by GDI into a memory picture and blended
// from there, so it needs no window and serves the headless backend as well.
#pragma once

#include <memory>

#include "platform/font_service.h"

namespace platform {

std::unique_ptr<FontService> CreateGdiFontService();

}  // namespace platform
