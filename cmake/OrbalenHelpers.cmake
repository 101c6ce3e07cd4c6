# Precompiled headers: the standard, Qt and test headers that most files of a target
# include are parsed once per target instead of once per file (the bulk of a build's
# time). KIND is core (QtCore only), ui (widgets) or test (widgets and GoogleTest).
option(ORBALEN_PCH "Precompile the common headers of each target" ON)
# clang stamps a precompiled header with the times of the files it read and refuses it
# when they differ; a header the compiler cache brings into a fresh clone always does.
if(ORBALEN_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
function(orbalen_precompile target kind)
  if(NOT ORBALEN_PCH)
    return()
  endif()
  set(_h <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <functional> <memory>
         <mutex> <optional> <string> <vector>
         <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString>
         <QStringList> <QTimer>)
  if(kind STREQUAL "ui" OR kind STREQUAL "test")
    list(APPEND _h <QApplication> <QComboBox> <QDialog> <QFontMetrics> <QImage> <QKeyEvent>
                   <QLabel> <QLineEdit> <QPainter> <QWidget>)
  endif()
  if(kind STREQUAL "test")
    list(APPEND _h <QTemporaryDir> <QTest> <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${_h})
endfunction()

# orbalen_library(NAME DIR [ALSO DIR ...] [EXCLUDE FILE ...] [DEPS ...] [NO_PCH]): a static
# library of every .cpp directly in DIR and in each ALSO folder (not in their
# sub-folders). New files are picked up without editing CMake. NO_PCH for a library
# whose C headers clash with Qt's keywords (glib's "signals", X11's "None"): it is
# neither precompiled nor compiled in unity batches.
function(orbalen_library name dir)
  cmake_parse_arguments(ARG "NO_PCH" "" "DEPS;EXCLUDE;ALSO" ${ARGN})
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
  if(ARG_NO_PCH)
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  elseif(name MATCHES "_ui$")
    orbalen_precompile(${name} ui)
  else()
    orbalen_precompile(${name} core)
  endif()
endfunction()

# Every test carries a label: unit (core classes and windows driven in the test
# process), program (the program's own window and services, or the real binary) and
# e2e (a script starts servers, namespaces, displays or a browser around it). `ctest -L
# unit` is the quick run. Cases without a stated TIMEOUT end after ORBALEN_TEST_TIMEOUT
# seconds. The sanitizer and thread checker trees run instrumented code several times
# slower, so each tree states its own time: every timeout there, stated or not, is
# ORBALEN_TIMEOUT_FACTOR times the main tree's (orbalen_timeout).
set(ORBALEN_TIMEOUT_FACTOR 1)
if(ORBALEN_SANITIZE OR ORBALEN_TSAN)
  set(ORBALEN_TIMEOUT_FACTOR 3)
endif()
math(EXPR ORBALEN_TEST_TIMEOUT "300 * ${ORBALEN_TIMEOUT_FACTOR}")
# orbalen_timeout(VAR SECONDS): a stated timeout of the main tree, in this tree's time.
function(orbalen_timeout var seconds)
  math(EXPR _t "${seconds} * ${ORBALEN_TIMEOUT_FACTOR}")
  set(${var} ${_t} PARENT_SCOPE)
endfunction()

# orbalen_test(NAME DIR [LABEL unit|program] [SHARDS N] [FILES ...] [DEPS ...]): one
# GoogleTest binary of every .cpp in DIR and its sub-folders (or of FILES), registered
# with CTest. A program case starts the program and is a CTest test of its own. Unit
# cases take milliseconds, while starting their process takes a good part of a second:
# their binary runs in N shards (4 unless told) of GoogleTest's own sharding, each a
# CTest test named NAME.K that prints the failing cases' names and messages.
function(orbalen_test name dir)
  cmake_parse_arguments(ARG "" "LABEL;SHARDS" "DEPS;FILES" ${ARGN})
  if(ARG_FILES)
    set(_src ${ARG_FILES})
  else()
    file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  endif()
  if(NOT _src)
    return()
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${_src})
  if(ORBALEN_TSAN)
    # Process starts under the thread checker: see the file.
    set(_clone "${CMAKE_SOURCE_DIR}/tests/support/tsan/CloneForTsan.cpp")
    target_sources(${name} PRIVATE ${_clone})
    set_source_files_properties(${_clone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
  endif()
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
  # Every test binary uses the test support library's precompiled headers: the same
  # set, built once.
  if(ORBALEN_PCH)
    target_precompile_headers(${name} REUSE_FROM testsupport)
  endif()
  if(NOT ARG_LABEL STREQUAL "unit")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      LABELS ${ARG_LABEL} TIMEOUT ${ORBALEN_TEST_TIMEOUT})
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 4)
  endif()
  math(EXPR _last "${ARG_SHARDS} - 1")
  foreach(_k RANGE ${_last})
    add_test(NAME ${name}.${_k} COMMAND ${name})
    # A shard in which a case skipped ends with 77 (tests/support/TestMain.cpp): CTest
    # shows it as skipped, not as passed.
    set_tests_properties(${name}.${_k} PROPERTIES LABELS unit TIMEOUT ${ORBALEN_TEST_TIMEOUT} SKIP_RETURN_CODE 77
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${_k};ORBALEN_SKIP_CODE=77")
  endforeach()
endfunction()

# orbalen_e2e_test(NAME COMMAND ...): a test that a script runs around its binaries.
function(orbalen_e2e_test name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT ${ORBALEN_TEST_TIMEOUT})
endfunction()
