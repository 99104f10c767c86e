# The catalogs of the program's texts (po/): each <lang>.po compiled with msgfmt into
# share/locale/<lang>/LC_MESSAGES/baudora.mo of the build tree, where the program and the tests
# find it next to their own folder (src/runtime/translate.h), and installed the same way. A new
# language is one more .po file.
find_program(MSGFMT_PROGRAM msgfmt REQUIRED)
find_program(XGETTEXT_PROGRAM xgettext)
find_program(MSGMERGE_PROGRAM msgmerge)

file(GLOB BAUDORA_PO_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
set(BAUDORA_LANGUAGES "")
set(BAUDORA_MO_FILES "")
foreach(po IN LISTS BAUDORA_PO_FILES)
  get_filename_component(lang "${po}" NAME_WE)
  set(mo "${CMAKE_BINARY_DIR}/share/locale/${lang}/LC_MESSAGES/baudora.mo")
  add_custom_command(
    OUTPUT "${mo}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/share/locale/${lang}/LC_MESSAGES"
    COMMAND ${MSGFMT_PROGRAM} --check -o "${mo}" "${po}"
    DEPENDS "${po}"
    COMMENT "Compiling the ${lang} catalog")
  list(APPEND BAUDORA_LANGUAGES ${lang})
  list(APPEND BAUDORA_MO_FILES "${mo}")
  if(NOT WIN32)
    install(FILES "${mo}" DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES")
  endif()
endforeach()
add_custom_target(baudora_catalogs ALL DEPENDS ${BAUDORA_MO_FILES})

# The template's extractor of the layout's and the version record's strings: the program's own
# layout parser, so that it reads exactly what the loader translates.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(baudora_layout_strings "${PROJECT_SOURCE_DIR}/tools/layout_strings/layout_strings.cpp")
  target_link_libraries(baudora_layout_strings PRIVATE baudora_vcl_layout baudora_warnings)
  # Brings po/baudora.pot up to date with the sources and merges it into every catalog; the test
  # po_catalogs fails until this has been run after a text changed.
  add_custom_target(
    baudora_update_po
    COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/make-pot.sh" $<TARGET_FILE:baudora_layout_strings>
            "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/po/baudora.pot"
    COMMAND bash -c "for po in \"$0\"/po/*.po; do ${MSGMERGE_PROGRAM} --quiet --update --backup=none --no-wrap \
                     --add-location=file \"$po\" \"$0\"/po/baudora.pot || exit 1; done" "${PROJECT_SOURCE_DIR}"
    DEPENDS baudora_layout_strings
    VERBATIM)
endif()
