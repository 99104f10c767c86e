// Starting the program: the application object, its title and the main window.
#pragma once

#include <memory>
#include <string>

#include "vcl/forms/application.h"

namespace baudora {

// Registers the classes the layout may name. Safe to call more than once.
void RegisterClasses();

// Initialises the application, sets its title and creates Form1 (which fades in and reveals
// its controls before this returns). The caller runs the message loop.
std::unique_ptr<vcl::TApplication> StartProgram();

// Where there is no gettext (Windows): the texts from the catalog the program carries for
// `language` ("en"), or as written when it carries none. True when a catalog was found.
bool UseEmbeddedCatalog(const std::string& language);

}  // namespace baudora
