# The tests of the Windows build. GoogleTest comes from Debian's source
# package, compiled here with mingw-w64; the unit tests run under Wine as one
# program (each Wine start costs a good part of a second), and the program's
# scenarios run in Wine's cmd inside tmux.
set(TOLVAR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build with")
if(NOT EXISTS ${TOLVAR_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources at ${TOLVAR_GOOGLETEST_SOURCE}: only the program is built")
  return()
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TOLVAR_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)

# Everything but the POSIX host's tests, the tests that walk real POSIX trees
# and the terminal tests, which drive the POSIX program.
file(GLOB_RECURSE TOLVAR_UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(FILTER TOLVAR_UNIT_TEST_SOURCES EXCLUDE REGEX "/tests/terminal/")
list(FILTER TOLVAR_UNIT_TEST_SOURCES EXCLUDE REGEX "/tests/platform/posix/")
list(FILTER TOLVAR_UNIT_TEST_SOURCES EXCLUDE REGEX "/tests/system/file_exists_host_test.cpp$")
add_executable(tolvar_tests ${TOLVAR_UNIT_TEST_SOURCES})
target_include_directories(tolvar_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# The fixtures and the test program are read through Wine's Z: drive, which
# shows the root.
target_compile_definitions(tolvar_tests PRIVATE
  TOLVAR_FIXTURES="Z:${CMAKE_SOURCE_DIR}/tests/fixtures"
  TOLVAR_TESTS_BINARY="Z:$<TARGET_FILE:tolvar_tests>")
target_link_libraries(tolvar_tests PRIVATE tolvar_core gtest gtest_main)
set_target_properties(tolvar_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(TOLVAR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
add_test(NAME windows_unit_tests COMMAND tolvar_tests --gtest_brief=1)
add_test(NAME windows_console_scenarios
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/terminal/wine_console_scenarios.py
          $<TARGET_FILE:tolvar>)
set_tests_properties(windows_unit_tests windows_console_scenarios PROPERTIES
  ENVIRONMENT "WINEPREFIX=${TOLVAR_WINE_PREFIX};WINEDEBUG=-all"
  TIMEOUT 600)
set_tests_properties(windows_console_scenarios PROPERTIES LABELS terminal)
