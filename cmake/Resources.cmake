# quarl_add_resources(<target> <script.rc> [INCLUDE_DIRS <dir>...] [DEPENDS <target or file>...])
#
# Compiles <script.rc> with quarl-rc into <binary dir>/<target>_resources.cpp and
# adds that source to <target>, which then carries the program's resource table
# (plat/user/resource_table.h) and links the resource functions. A program has
# at most one such table: call this once per executable, or once for an OBJECT
# library that the executable links. Files named in the script are found beside
# the including file, then in INCLUDE_DIRS; changes to any of them rebuild.
function(quarl_add_resources target script)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_filename_component(script_path ${script} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(dep ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d)
  set(include_args)
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    list(APPEND include_args -I ${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND quarl-rc -o ${out} --depfile ${dep} ${include_args} ${script_path}
    DEPENDS quarl-rc ${script_path} ${ARG_DEPENDS}
    DEPFILE ${dep}
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PUBLIC platform_user_resources)
endfunction()
