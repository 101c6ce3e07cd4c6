# orbalen_library(NAME DIR [ALSO DIR ...] [EXCLUDE FILE ...] [DEPS ...]): a static library
# of every .cpp directly in DIR and in each ALSO folder (not in their sub-folders). New
# files are picked up without editing CMake.
function(orbalen_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;ALSO" ${ARGN})
  set(_src)
  foreach(_dir IN ITEMS ${dir} ${ARG_ALSO})
    file(GLOB _more CONFIGURE_DEPENDS "${_dir}/*.cpp" "${_dir}/*.h")
    list(APPEND _src ${_more})
  endforeach()
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "/${_ex}$")
  endforeach()
  if(NOT _src)
    set(_src "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# orbalen_test(NAME DIR [DEPS ...]): one GoogleTest binary of every .cpp in DIR
# and its sub-folders, registered with CTest.
function(orbalen_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE ORBALEN_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    ORBALEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORBALEN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
