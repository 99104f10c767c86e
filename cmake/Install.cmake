# The installed program: the generated version header, the desktop files made from the version
# record, the install rules and the package. The install rule of baudora-table lives with its
# target in src/CMakeLists.txt.
include(GNUInstallDirs)

baudora_version_header(baudora_version)
target_link_libraries(baudora_app PUBLIC baudora_version)
