# Reads resources/version.txt, the program's one version record, before project() so that the
# project's version is the record's. Each key becomes BAUDORA_RECORD_<key> (dots as underscores):
# BAUDORA_RECORD_FileVersion, BAUDORA_RECORD_Comments_en, ...
set(BAUDORA_VERSION_RECORD "${CMAKE_CURRENT_LIST_DIR}/../resources/version.txt")
cmake_path(NORMAL_PATH BAUDORA_VERSION_RECORD)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BAUDORA_VERSION_RECORD}")

file(STRINGS "${BAUDORA_VERSION_RECORD}" _record_lines ENCODING UTF-8)
foreach(_line IN LISTS _record_lines)
  if(_line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT _line MATCHES "^([A-Za-z]+(\\.[a-z]+)?)=(.*)$")
    message(FATAL_ERROR "${BAUDORA_VERSION_RECORD}: not a key=value line: ${_line}")
  endif()
  string(REPLACE "." "_" _key "${CMAKE_MATCH_1}")
  set(BAUDORA_RECORD_${_key} "${CMAKE_MATCH_3}")
endforeach()

foreach(_key FileVersion ProductVersion Language CodePage FileDescription Comments Comments_en CompanyName
             CompanyName_en LegalCopyright LegalCopyright_en)
  if(NOT DEFINED BAUDORA_RECORD_${_key})
    message(FATAL_ERROR "${BAUDORA_VERSION_RECORD}: no ${_key}")
  endif()
endforeach()
if(NOT BAUDORA_RECORD_FileVersion MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "${BAUDORA_VERSION_RECORD}: FileVersion must be four numbers: ${BAUDORA_RECORD_FileVersion}")
endif()

# The record's texts as C++ string literals, XML text and desktop-entry values.
function(baudora_escape_c out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()
function(baudora_escape_xml out value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The generated header app/version_record.h with the record's values, for the program's sources.
function(baudora_version_header target)
  foreach(key FileVersion ProductVersion FileDescription Comments CompanyName LegalCopyright)
    baudora_escape_c(C_${key} "${BAUDORA_RECORD_${key}}")
  endforeach()
  set(LANGUAGE "${BAUDORA_RECORD_Language}")
  set(CODE_PAGE "${BAUDORA_RECORD_CodePage}")
  set(dir "${CMAKE_BINARY_DIR}/generated")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/version_record.h.in" "${dir}/app/version_record.h" @ONLY)
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE "${dir}")
endfunction()
