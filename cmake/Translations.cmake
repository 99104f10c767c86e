# The catalogs of the program's texts (po/), included by src/CMakeLists.txt before the embedded
# resources. Each <lang>.po is compiled with msgfmt into share/locale/<lang>/LC_MESSAGES/baudora.mo
# of the build tree, where the program and the tests find it next to their own folder
# (src/runtime/translate.h), and is installed the same way. Windows has no gettext: there the
# catalogs are embedded in the program as <lang>.mo (BAUDORA_EMBEDDED_CATALOGS) and read by the
# program itself. A new language is one more .po file.
find_program(MSGFMT_PROGRAM msgfmt REQUIRED)
find_program(MSGMERGE_PROGRAM msgmerge)

file(GLOB BAUDORA_PO_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
set(BAUDORA_MO_FILES "")
set(BAUDORA_EMBEDDED_CATALOGS "")
set(locale_install_dir share/locale)
if(CMAKE_INSTALL_LOCALEDIR)
  set(locale_install_dir ${CMAKE_INSTALL_LOCALEDIR})
endif()
foreach(po IN LISTS BAUDORA_PO_FILES)
  get_filename_component(lang "${po}" NAME_WE)
  if(WIN32)
    set(mo "${CMAKE_BINARY_DIR}/catalogs/${lang}.mo")
    list(APPEND BAUDORA_EMBEDDED_CATALOGS "${mo}")
  else()
    set(mo "${CMAKE_BINARY_DIR}/share/locale/${lang}/LC_MESSAGES/baudora.mo")
    install(FILES "${mo}" DESTINATION "${locale_install_dir}/${lang}/LC_MESSAGES")
  endif()
  get_filename_component(mo_dir "${mo}" DIRECTORY)
  add_custom_command(
    OUTPUT "${mo}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${mo_dir}"
    COMMAND ${MSGFMT_PROGRAM} --check -o "${mo}" "${po}"
    DEPENDS "${po}"
    COMMENT "Compiling the ${lang} catalog")
  list(APPEND BAUDORA_MO_FILES "${mo}")
endforeach()
add_custom_target(baudora_catalogs ALL DEPENDS ${BAUDORA_MO_FILES})

# The template's extractor of the layout's and the version record's strings (the program's own
# layout parser, so that it reads exactly what the loader translates) and the target that brings
# po/ up to date; called once the layout library exists.
function(baudora_po_tools)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_executable(baudora_layout_strings "${PROJECT_SOURCE_DIR}/tools/layout_strings/layout_strings.cpp")
  target_link_libraries(baudora_layout_strings PRIVATE baudora_vcl_layout baudora_warnings)
  # po/baudora.pot from the sources, merged into every catalog; the test po_catalogs fails until
  # this has been run after a text changed.
  add_custom_target(
    baudora_update_po
    COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/make-pot.sh" $<TARGET_FILE:baudora_layout_strings>
            "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/po/baudora.pot"
    COMMAND bash -c "for po in \"$0\"/po/*.po; do ${MSGMERGE_PROGRAM} --quiet --update --backup=none --no-wrap \
                     --add-location=file \"$po\" \"$0\"/po/baudora.pot || exit 1; done" "${PROJECT_SOURCE_DIR}"
    DEPENDS baudora_layout_strings
    VERBATIM)
endfunction()
