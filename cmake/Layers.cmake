# The source tree is built as layers: a layer is one or more folders of src/ (the files directly
# in them) compiled into one static library. A layer names the layers whose headers it includes;
# they are linked to it, and the map of folders written here lets scripts/check-layers.sh fail any
# include that crosses a boundary the build does not declare. Every layer is declared on every
# system, so that the check covers the other system's code too; it is built only where it runs.

# baudora_layer(<target> FOLDERS <folder>... [USES <layer>...] [LINKS <library>...] [BUILD <bool>])
#   FOLDERS  folders relative to this CMakeLists.txt whose *.cpp files make the library; their
#            subfolders `linux` and `windows`, where present, are built on that system only
#   USES     the layers (their targets) whose headers this layer's files include; one that is not
#            built on this system is not linked
#   LINKS    other libraries: system libraries, and layers linked without including their headers
#   BUILD    false: the layer is only declared (the other system's backend)
function(baudora_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "BUILD" "FOLDERS;USES;LINKS")
  set(declared)
  set(sources)
  foreach(folder IN LISTS LAYER_FOLDERS)
    list(APPEND declared ${folder})
    foreach(system linux windows)
      if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${system})
        list(APPEND declared ${folder}/${system})
      endif()
    endforeach()
    if(WIN32)
      set(system_folder ${folder}/windows)
    else()
      set(system_folder ${folder}/linux)
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${system_folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  baudora_declare_folders(${target} FOLDERS ${declared} USES ${LAYER_USES})
  if(DEFINED LAYER_BUILD AND NOT LAYER_BUILD)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(used IN LISTS LAYER_USES)
    if(TARGET ${used})
      target_link_libraries(${target} PUBLIC ${used})
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS} PRIVATE baudora_warnings)
endfunction()

# Records folders and the layers they may include without building a library of them (the
# programs' entry points, which executables are built from).
function(baudora_declare_folders name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "FOLDERS;USES")
  set_property(GLOBAL APPEND PROPERTY BAUDORA_LAYERS ${name})
  set_property(GLOBAL PROPERTY BAUDORA_LAYER_${name}_FOLDERS ${LAYER_FOLDERS})
  set_property(GLOBAL PROPERTY BAUDORA_LAYER_${name}_USES ${LAYER_USES})
endfunction()

# Writes one line per folder: the folder, then every folder its files may include (its own layer's
# and those of the layers it uses).
function(baudora_write_layer_map file)
  get_property(layers GLOBAL PROPERTY BAUDORA_LAYERS)
  set(content "")
  foreach(layer IN LISTS layers)
    get_property(folders GLOBAL PROPERTY BAUDORA_LAYER_${layer}_FOLDERS)
    get_property(uses GLOBAL PROPERTY BAUDORA_LAYER_${layer}_USES)
    set(allowed ${folders})
    foreach(used IN LISTS uses)
      get_property(used_folders GLOBAL PROPERTY BAUDORA_LAYER_${used}_FOLDERS)
      if(NOT used_folders)
        message(FATAL_ERROR "Layer ${layer} uses ${used}, which is not a layer")
      endif()
      list(APPEND allowed ${used_folders})
    endforeach()
    list(JOIN allowed " " allowed_text)
    foreach(folder IN LISTS folders)
      string(APPEND content "${folder} ${allowed_text}\n")
    endforeach()
  endforeach()
  file(WRITE ${file} "${content}")
endfunction()
