# The installed program: the generated version header, the desktop files made from the version
# record, the help page, the install rules and the package. The install rule of baudora-table
# lives with its target in src/CMakeLists.txt.

include(GNUInstallDirs)

baudora_version_header(baudora_version)
target_link_libraries(baudora_app PUBLIC baudora_version)

set(BAUDORA_APP_ID "org.baudora.baudora")
set(BAUDORA_AUTHOR_PAGE_URL "" CACHE STRING
    "Address a click on the window's title opens; empty: the help page installed with the program")
set(BAUDORA_SCREENSHOT_URL "https://baudora.example.org/screenshots/baudora-${PROJECT_VERSION}.png" CACHE STRING
    "Web address of docs/screenshot.png for the AppStream metainfo (software centres need a web address)")

set(desktop_dir "${CMAKE_BINARY_DIR}/desktop")
# The help page in the build tree, where the program run from the build folder finds it.
set(build_page_dir "${CMAKE_BINARY_DIR}/help")
set(installed_page_dir "${CMAKE_INSTALL_FULL_DATADIR}/baudora")

# --- Where the program finds its help page: relative to its own file, installed or built ------
file(RELATIVE_PATH HELP_FROM_INSTALLED "${CMAKE_INSTALL_FULL_BINDIR}" "${installed_page_dir}/help.html")
if(TARGET baudora)
  get_target_property(program_dir baudora BINARY_DIR)
else()
  set(program_dir "${CMAKE_BINARY_DIR}/src")
endif()
file(RELATIVE_PATH HELP_FROM_BUILD "${program_dir}" "${build_page_dir}/help.html")
baudora_escape_c(C_AUTHOR_PAGE_URL "${BAUDORA_AUTHOR_PAGE_URL}")
baudora_escape_c(C_HELP_FROM_INSTALLED "${HELP_FROM_INSTALLED}")
baudora_escape_c(C_HELP_FROM_BUILD "${HELP_FROM_BUILD}")
baudora_escape_c(C_HELP_INSTALLED_ABSOLUTE "${installed_page_dir}/help.html")
configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/page_location.h.in"
               "${CMAKE_BINARY_DIR}/generated/app/page_location.h" @ONLY)

# --- Desktop entry and metainfo, from the version record ---------------------------------------
# The entry's other languages come from the catalogs (po/LINGUAS), merged in by msgfmt below.
configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/baudora.desktop.in"
               "${CMAKE_BINARY_DIR}/desktop-template/${BAUDORA_APP_ID}.desktop" @ONLY)
foreach(key FileDescription Comments Comments_en CompanyName CompanyName_en)
  baudora_escape_xml(X_${key} "${BAUDORA_RECORD_${key}}")
endforeach()
baudora_escape_xml(X_SCREENSHOT_URL "${BAUDORA_SCREENSHOT_URL}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/baudora.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/desktop-template/${BAUDORA_APP_ID}.metainfo.xml" @ONLY)

# --- Help page, with the screenshot it shows ---------------------------------------------------
# ... and one page a language beside it (docs/help.<lang>.html.in), which the catalog of that
# language names (app/author_page.cpp).
configure_file("${PROJECT_SOURCE_DIR}/docs/help.html.in" "${build_page_dir}/help.html" @ONLY)
file(GLOB localized_pages CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/docs/help.*.html.in")
set(help_pages "${build_page_dir}/help.html")
foreach(template IN LISTS localized_pages)
  get_filename_component(page "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" page "${page}")
  configure_file("${template}" "${build_page_dir}/${page}" @ONLY)
  list(APPEND help_pages "${build_page_dir}/${page}")
endforeach()
configure_file("${PROJECT_SOURCE_DIR}/docs/screenshot.png" "${build_page_dir}/screenshot.png" COPYONLY)

# The desktop files, icons, man pages and the Debian package are Linux's; on Windows the program
# carries its icon and version record as resources (cmake/WindowsResources.cmake), and is handed
# out as an installer and a zip.
if(WIN32)
  if(TARGET baudora)
    include("${PROJECT_SOURCE_DIR}/cmake/WindowsPackage.cmake")
  endif()
  return()
endif()

# --- Icons: the application icon at whole multiples of its 16 x 16, nearest neighbour ----------
add_executable(baudora_icon_png "${PROJECT_SOURCE_DIR}/tools/icon_png/icon_png.cpp")
target_link_libraries(baudora_icon_png PRIVATE baudora_vcl PNG::PNG baudora_warnings)
set(icon_sizes 16 32 48 64 128 256)
set(icon_files "")
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files "${desktop_dir}/hicolor/${size}x${size}/apps/baudora.png")
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND baudora_icon_png "${PROJECT_SOURCE_DIR}/resources/mainicon.ico" "${desktop_dir}" baudora ${icon_sizes}
  DEPENDS baudora_icon_png "${PROJECT_SOURCE_DIR}/resources/mainicon.ico"
  COMMENT "Making the desktop icons"
  VERBATIM)

# --- Man page, compressed as Debian wants it ---------------------------------------------------
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT "${desktop_dir}/baudora.1.gz"
  COMMAND "${GZIP_PROGRAM}" -9 -n -c "${PROJECT_SOURCE_DIR}/docs/baudora.1" > "${desktop_dir}/baudora.1.gz"
  DEPENDS "${PROJECT_SOURCE_DIR}/docs/baudora.1"
  COMMENT "Compressing the man page")
# --- The desktop entry and the metainfo in every language of po/ -----------------------------
file(GLOB po_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
add_custom_command(
  OUTPUT "${desktop_dir}/${BAUDORA_APP_ID}.desktop"
  COMMAND "${MSGFMT_PROGRAM}" --desktop --template "${CMAKE_BINARY_DIR}/desktop-template/${BAUDORA_APP_ID}.desktop"
          -d "${PROJECT_SOURCE_DIR}/po" -o "${desktop_dir}/${BAUDORA_APP_ID}.desktop"
  DEPENDS "${CMAKE_BINARY_DIR}/desktop-template/${BAUDORA_APP_ID}.desktop" ${po_files}
          "${PROJECT_SOURCE_DIR}/po/LINGUAS"
  COMMENT "Merging the catalogs into the desktop entry")
add_custom_command(
  OUTPUT "${desktop_dir}/${BAUDORA_APP_ID}.metainfo.xml"
  COMMAND "${MSGFMT_PROGRAM}" --xml --template "${CMAKE_BINARY_DIR}/desktop-template/${BAUDORA_APP_ID}.metainfo.xml"
          -d "${PROJECT_SOURCE_DIR}/po" -o "${desktop_dir}/${BAUDORA_APP_ID}.metainfo.xml"
  DEPENDS "${CMAKE_BINARY_DIR}/desktop-template/${BAUDORA_APP_ID}.metainfo.xml" ${po_files}
          "${PROJECT_SOURCE_DIR}/po/LINGUAS"
  COMMENT "Merging the catalogs into the metainfo")
add_custom_target(baudora_desktop_files ALL DEPENDS ${icon_files} "${desktop_dir}/baudora.1.gz"
                                                    "${desktop_dir}/${BAUDORA_APP_ID}.desktop"
                                                    "${desktop_dir}/${BAUDORA_APP_ID}.metainfo.xml")

# --- Install rules -----------------------------------------------------------------------------
if(TARGET baudora)
  install(TARGETS baudora RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES "${desktop_dir}/${BAUDORA_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${desktop_dir}/${BAUDORA_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  install(DIRECTORY "${desktop_dir}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
  install(FILES "${desktop_dir}/baudora.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  baudora_translated_man_pages(baudora_man_translated "${PROJECT_SOURCE_DIR}/docs/baudora.1" "${CMAKE_INSTALL_MANDIR}")
  install(FILES ${help_pages} "${build_page_dir}/screenshot.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/baudora")
endif()
include(cmake/Package.cmake)
