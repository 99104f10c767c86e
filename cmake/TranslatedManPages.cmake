# The man pages in the catalogs' languages: for every po/<lang>.po but English (the pages'
# own language), the page with its NAME line translated (scripts/man-name.sh), compressed and
# installed under <mandir>/<lang>/man1, where whatis and apropos find it for that language.
find_program(GZIP_PROGRAM gzip REQUIRED)
find_program(MSGCAT_PROGRAM msgcat REQUIRED)

# baudora_translated_man_pages(TARGET SOURCE MANDIR): TARGET builds them with the build.
function(baudora_translated_man_pages target source mandir)
  get_filename_component(page "${source}" NAME)
  file(GLOB po_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
  set(outputs "")
  foreach(po IN LISTS po_files)
    get_filename_component(lang "${po}" NAME_WE)
    if(lang STREQUAL "en")
      continue()
    endif()
    set(dir "${CMAKE_BINARY_DIR}/man/${lang}/man1")
    add_custom_command(
      OUTPUT "${dir}/${page}.gz"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/man-name.sh" translate "${po}" "${source}" "${dir}/${page}"
      COMMAND "${GZIP_PROGRAM}" -9 -n -f "${dir}/${page}"
      DEPENDS "${po}" "${source}" "${PROJECT_SOURCE_DIR}/scripts/man-name.sh"
      COMMENT "Translating the NAME line of ${page} (${lang})"
      VERBATIM)
    install(FILES "${dir}/${page}.gz" DESTINATION "${mandir}/${lang}/man1")
    list(APPEND outputs "${dir}/${page}.gz")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
