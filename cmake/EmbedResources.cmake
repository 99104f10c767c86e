# Turns files into a C++ source with one byte array each and a lookup table by name,
# so that the program carries its layout and pictures inside the binary.
function(baudora_embed_resources target)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  set(inputs ${ARGN})
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DINPUTS=${inputs}" -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake"
    DEPENDS ${inputs} "${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake"
    COMMENT "Embedding resources for ${target}"
    VERBATIM)  # keeps the ;-list of inputs one argument instead of a shell command separator
  target_sources(${target} PRIVATE "${out}")
endfunction()
