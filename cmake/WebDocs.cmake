# The browser client of the remote display: the files of remote/htmlDocs go into the
# folder "htmlDocs" beside the executable, where the web server serves them from.
# Every one of the 19 released names must be there: a missing one fails the build.
include(${CMAKE_SOURCE_DIR}/remote/WebFileNames.cmake)

get_target_property(_web_exe_dir orbalen RUNTIME_OUTPUT_DIRECTORY)
if(NOT _web_exe_dir)
  get_target_property(_web_exe_dir orbalen BINARY_DIR)
endif()
set(ORBALEN_HTMLDOCS_DIR "${_web_exe_dir}/htmlDocs")

set(_web_copies)
foreach(_name IN LISTS ORBALEN_WEB_FILES)
  set(_src "${CMAKE_SOURCE_DIR}/remote/htmlDocs/${_name}")
  if(NOT EXISTS "${_src}")
    message(FATAL_ERROR "The web file remote/htmlDocs/${_name} is missing")
  endif()
  set(_dst "${ORBALEN_HTMLDOCS_DIR}/${_name}")
  add_custom_command(OUTPUT "${_dst}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ORBALEN_HTMLDOCS_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${_src}" "${_dst}"
    DEPENDS "${_src}"
    COMMENT "Web file ${_name}")
  list(APPEND _web_copies "${_dst}")
endforeach()
add_custom_target(orbalen_htmldocs ALL DEPENDS ${_web_copies})
add_dependencies(orbalen orbalen_htmldocs)
