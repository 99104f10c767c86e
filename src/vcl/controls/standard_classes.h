// The library's classes that layouts may name, made known to the layout loader.
#pragma once

namespace vcl {

// Every standard control, the pop-up menu and its items.
void RegisterStandardClasses();

}  // namespace vcl
