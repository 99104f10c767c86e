// The program's few fixed settings.
#pragma once

// The author's web page, opened by a click on the title: AuthorPageUrl().
#include "app/author_page.h"

namespace baudora {

// The embedded layout of the main window.
inline constexpr const char* kMainFormLayout = "main_form.layout";

}  // namespace baudora
