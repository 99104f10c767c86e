# The Debian package, made by CPack from the install rules:
#   cmake --build <build> --target package   ->   <build>/baudora_<version>-1_<arch>.deb
# Its dependencies are computed from the program's libraries (dpkg-shlibdeps), but for fontconfig,
# which the program loads while it finds its fonts and lets go afterwards, for FreeType, which it
# loads when it first opens a font file (a start drawn from the faces kept by the last one never
# does), and for the fonts: the window is laid out for the widths of Liberation Sans, which the
# older fonts-liberation and Arimo (fonts-croscore) have too. Without any of them another sans face
# is drawn smaller to fit.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "baudora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${BAUDORA_RECORD_CompanyName_en}")
set(CPACK_PACKAGE_CONTACT "The Baudora project <maintainers@baudora.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfontconfig1, libfreetype6, fonts-liberation2 | fonts-liberation | fonts-croscore")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The title's link hands the help page to xdg-open. About's icon and balloon talk to the session
# bus through libsystemd, which the program loads when About is first used (so dpkg-shlibdeps
# does not see it); without it the rest works.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libsystemd0")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "UART baud-rate calculator for AVR microcontrollers")
# CPack puts the summary first as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Baudora works out the baud-rate settings of the UART of AVR
microcontrollers (ATmega, ATtiny): from the oscillator frequency, the
wanted baud rate and the mode (normal or double speed) it computes the
UBRR register value, the rate that value really gives and its deviation
from the wanted one. It is one small window with a Russian interface.")

# What Debian wants in every package's documentation folder.
set(package_doc_dir "${CMAKE_BINARY_DIR}/package-doc")
configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/copyright.in" "${package_doc_dir}/copyright" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/changelog.Debian.in" "${package_doc_dir}/changelog.Debian" @ONLY)
add_custom_command(
  OUTPUT "${package_doc_dir}/changelog.Debian.gz"
  COMMAND "${GZIP_PROGRAM}" -9 -n -c "${package_doc_dir}/changelog.Debian" > "${package_doc_dir}/changelog.Debian.gz"
  DEPENDS "${package_doc_dir}/changelog.Debian"
  COMMENT "Compressing the package's change log")
add_custom_target(baudora_package_doc ALL DEPENDS "${package_doc_dir}/changelog.Debian.gz")
if(TARGET baudora)
  install(FILES "${package_doc_dir}/copyright" "${package_doc_dir}/changelog.Debian.gz"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME}")
  # What lintian reports that does not apply to this package, each with its reason.
  install(FILES "${PROJECT_SOURCE_DIR}/cmake/templates/lintian-overrides"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" RENAME "${CPACK_PACKAGE_NAME}")
endif()

include(CPack)
