// Starting the program: the application object, its title and the main window.
#pragma once

#include <memory>

#include "vcl/forms/application.h"

namespace baudora {

// Registers the classes the layout may name. Safe to call more than once.
void RegisterClasses();

// Initialises the application, sets its title and creates Form1 (which fades in and reveals
// its controls before this returns). The caller runs the message loop.
std::unique_ptr<vcl::TApplication> StartProgram();

}  // namespace baudora
