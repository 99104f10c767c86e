// The program's few fixed settings.
#pragma once

namespace baudora {

// The author's web page, opened by a click on the title.
inline constexpr const char* kAuthorPageUrl = "https://baudora.example.org/";

// The embedded layout of the main window.
inline constexpr const char* kMainFormLayout = "main_form.layout";

}  // namespace baudora
