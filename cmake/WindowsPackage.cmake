# What a Windows user downloads, built with the programs:
#   baudora-<version>-x64.msi   the installer (64-bit builds): Program Files\Baudora, a Start-menu
#                               shortcut, removed cleanly, replaced by a newer version (target msi)
#   baudora-<version>-<arch>.zip  the two programs in a folder of that name, to run from anywhere
#                               (target zip)
# Both land in the build folder. The installer's source is cmake/templates/baudora.wxs.in; wixl
# (Debian package wixl, with msitools) makes it.

set(BAUDORA_WINDOWS_ARCH x86)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(BAUDORA_WINDOWS_ARCH x64)
endif()

# --- The portable zip ---------------------------------------------------------------------------
set(zip_name "baudora-${PROJECT_VERSION}-${BAUDORA_WINDOWS_ARCH}")
set(zip_stage "${CMAKE_BINARY_DIR}/zip")
set(BAUDORA_ZIP "${CMAKE_BINARY_DIR}/${zip_name}.zip")
file(MAKE_DIRECTORY "${zip_stage}")
add_custom_command(
  OUTPUT "${BAUDORA_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${zip_stage}/${zip_name}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${zip_stage}/${zip_name}"
  COMMAND "${CMAKE_COMMAND}" -E copy $<TARGET_FILE:baudora> $<TARGET_FILE:baudora-table> "${zip_stage}/${zip_name}"
  # The files carry the version's date, not the build's: the same programs give the same zip.
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${BAUDORA_ZIP}" --format=zip "--mtime=${BAUDORA_RECORD_ReleaseDate} UTC" --
          "${zip_name}"
  WORKING_DIRECTORY "${zip_stage}"
  DEPENDS baudora baudora-table
  COMMENT "Packing ${zip_name}.zip"
  VERBATIM)
add_custom_target(zip ALL DEPENDS "${BAUDORA_ZIP}")

# --- The installer ------------------------------------------------------------------------------
if(NOT BAUDORA_WINDOWS_ARCH STREQUAL "x64")
  return()
endif()
find_program(BAUDORA_WIXL wixl)
if(NOT BAUDORA_WIXL)
  message(FATAL_ERROR "wixl, which makes the Windows installer, is missing: bash scripts/install-deps.sh")
endif()

# XML attribute text.
function(baudora_escape_xml_attribute out value)
  baudora_escape_xml(value "${value}")
  string(REPLACE "\"" "&quot;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# baudora_msi(<target> <version> <file> [ALL]): an installer of the programs as <version> (four
# numbers; Windows compares the first three) into <file>, made by <target>.
function(baudora_msi target version file)
  set(stage "${CMAKE_BINARY_DIR}/msi/${target}")
  set(MSI_VERSION "${version}")
  baudora_escape_xml_attribute(X_CompanyName "${BAUDORA_RECORD_CompanyName_en}")
  baudora_escape_xml_attribute(X_Comments "${BAUDORA_RECORD_Comments_en}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/baudora.wxs.in" "${stage}/baudora.wxs" @ONLY)
  set(icon "${PROJECT_SOURCE_DIR}/resources/mainicon.ico")
  add_custom_command(
    OUTPUT "${file}"
    COMMAND "${CMAKE_COMMAND}" -E copy $<TARGET_FILE:baudora> $<TARGET_FILE:baudora-table> "${stage}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${icon}" "${stage}/baudora.ico"
    COMMAND "${BAUDORA_WIXL}" --arch x64 --output "${file}" baudora.wxs
    WORKING_DIRECTORY "${stage}"
    DEPENDS baudora baudora-table "${stage}/baudora.wxs" "${icon}"
    COMMENT "Making the installer ${file}"
    VERBATIM)
  add_custom_target(${target} ${ARGN} DEPENDS "${file}")
endfunction()

set(BAUDORA_MSI "${CMAKE_BINARY_DIR}/baudora-${PROJECT_VERSION}-x64.msi")
baudora_msi(msi "${PROJECT_VERSION}" "${BAUDORA_MSI}" ALL)
