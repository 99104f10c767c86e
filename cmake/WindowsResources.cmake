# The Windows program's resources: its icon, the version record as a VERSIONINFO resource and the
# application manifest, all made from resources/ and resources/version.txt at configure time.
# Needs cmake/VersionRecord.cmake (read before project()) and the RC language.

# Resource-script string literals: a quote is doubled, a backslash escaped.
function(baudora_escape_rc out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\"\"" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# A number as four upper-case hexadecimal digits, as the string table's block name writes it.
function(baudora_hex4 out value)
  math(EXPR value "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${value}" 2 -1 digits)
  string(TOUPPER "${digits}" digits)
  string(LENGTH "${digits}" length)
  while(length LESS 4)
    string(PREPEND digits "0")
    math(EXPR length "${length} + 1")
  endwhile()
  set(${out} "${digits}" PARENT_SCOPE)
endfunction()

function(baudora_windows_resources target)
  set(dir "${CMAKE_BINARY_DIR}/generated/windows")
  foreach(key FileVersion ProductVersion FileDescription Comments CompanyName LegalCopyright InternalName
              OriginalFilename ProductName LegalTrademarks)
    baudora_escape_rc(RC_${key} "${BAUDORA_RECORD_${key}}")
  endforeach()
  string(REPLACE "." "," RC_FILE_VERSION_NUMBERS "${BAUDORA_RECORD_FileVersion}")
  if(BAUDORA_RECORD_ProductVersion MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    string(REPLACE "." "," RC_PRODUCT_VERSION_NUMBERS "${BAUDORA_RECORD_ProductVersion}")
  else()
    set(RC_PRODUCT_VERSION_NUMBERS "${RC_FILE_VERSION_NUMBERS}")
  endif()
  baudora_hex4(language_hex "${BAUDORA_RECORD_Language}")
  baudora_hex4(code_page_hex "${BAUDORA_RECORD_CodePage}")
  set(RC_STRING_BLOCK "${language_hex}${code_page_hex}")
  math(EXPR RC_LANGUAGE "${BAUDORA_RECORD_Language}" OUTPUT_FORMAT HEXADECIMAL)
  set(RC_CODE_PAGE "${BAUDORA_RECORD_CodePage}")
  set(RC_ICON "${PROJECT_SOURCE_DIR}/resources/mainicon.ico")
  set(RC_MANIFEST "${dir}/baudora.manifest")
  set(MANIFEST_VERSION "${BAUDORA_RECORD_FileVersion}")
  baudora_escape_xml(X_FileDescription "${BAUDORA_RECORD_FileDescription}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/baudora.manifest.in" "${RC_MANIFEST}" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/baudora.rc.in" "${dir}/baudora.rc" @ONLY)
  target_sources(${target} PRIVATE "${dir}/baudora.rc")
  # The script names the icon and the manifest; a change in them rebuilds the resources.
  set_property(SOURCE "${dir}/baudora.rc" APPEND PROPERTY OBJECT_DEPENDS "${RC_ICON}" "${RC_MANIFEST}")
endfunction()
