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
# Not our code: its warnings under mingw-w64 are not ours to fix.
set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
add_subdirectory(${TOLVAR_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${TOLVAR_WERROR})

# Everything but the POSIX host's tests and test main, the tests that walk
# real POSIX trees and the end-to-end tests, which drive the POSIX program.
file(GLOB_RECURSE TOLVAR_UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(FILTER TOLVAR_UNIT_TEST_SOURCES EXCLUDE REGEX "/tests/end_to_end/")
list(FILTER TOLVAR_UNIT_TEST_SOURCES EXCLUDE REGEX "/tests/support/")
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

# One Wine prefix for the run, made first (Wine's first start in a prefix
# takes a good while) and its server stopped last.
set(TOLVAR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
add_test(NAME windows_wine_prefix COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-prefix ${TOLVAR_WINE_PREFIX})
add_test(NAME windows_wine_stop COMMAND wineserver -k)
set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(windows_wine_stop PROPERTIES FIXTURES_CLEANUP wine)

add_test(NAME windows_unit_tests COMMAND tolvar_tests --gtest_brief=1)
set(TOLVAR_WINE_TESTS windows_unit_tests windows_wine_stop)

# Windows has no man pages: --help ends at the README instead. Read from the
# program, not run: one more Wine start among the scenarios was seen to last
# as long as the longest of them.
add_test(NAME windows_help_ends_at_the_readme
  COMMAND sh -c "grep -q 'See README.md beside tolvar.exe.' \"$0\" && ! grep -q 'tolvar(1)' \"$0\""
          $<TARGET_FILE:tolvar>)

# A helper that shares the console with the program in some scenarios; it
# lands beside tolvar.exe, where they look for it.
add_executable(tolvar_console_probe ${CMAKE_SOURCE_DIR}/tests/end_to_end/windows/console_mode_probe.cpp)
set_target_properties(tolvar_console_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_executable(tolvar_console_buffer
  ${CMAKE_SOURCE_DIR}/tests/end_to_end/windows/console_buffer_probe.cpp)
set_target_properties(tolvar_console_buffer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The program in Wine's cmd, one scenario a test.
set(TOLVAR_WINE_SCENARIOS
  the_window_is_painted_with_its_glyphs_and_colours
  a_key_ends_the_wait_with_level_1_and_leaves_nothing_behind
  a_key_ends_a_long_pause_at_once
  a_found_file_types_the_command_at_the_prompt_once
  a_file_moved_in_is_found_within_moments_at_the_default_interval
  with_the_watch_off_a_file_moved_in_waits_for_the_next_test
  a_time_out_runs_the_time_out_command_with_level_2
  an_error_reports_waits_for_a_key_and_ends_with_255
  drive_letters_name_files_in_any_case
  redirected_input_is_read_as_keys
  the_end_of_redirected_input_is_told_below_the_window
  a_batch_file_branches_on_the_level
  output_to_a_file_keeps_its_lines_and_a_run_command_starts_a_line_of_its_own
  ctrl_c_under_wine_gives_the_terminal_back
  without_a_console_it_runs_as_without_a_terminal
  what_cannot_be_written_is_told_once_and_the_level_stays
  a_command_too_long_for_cmd_is_told_and_not_run
  a_prompt_on_the_last_row_scrolls_the_rows_above_it_up_one_line
  a_program_alone_on_its_console_runs_the_command_rather_than_typing_it
  a_typed_command_keeps_its_letters_beyond_ascii
  a_typed_command_in_code_page_437_keeps_its_letters
  started_by_name_from_a_unix_shell_the_command_runs_rather_than_being_typed
  started_by_cmd_c_from_a_unix_shell_the_command_runs_once
  with_input_redirected_the_console_keeps_ctrl_c_a_signal
  a_tall_console_keeps_every_line_when_the_view_scrolls
  a_console_with_scroll_back_moves_its_view_and_keeps_every_line
  the_shadow_falls_on_the_users_text
  a_name_beyond_ascii_shows_centred_by_characters_and_is_found
  a_tail_of_tabs_names_no_file)
foreach(scenario IN LISTS TOLVAR_WINE_SCENARIOS)
  add_test(NAME windows_console.${scenario}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/end_to_end/windows/console_scenarios.py
            $<TARGET_FILE:tolvar> ${scenario})
  set_tests_properties(windows_console.${scenario} PROPERTIES LABELS terminal TIMEOUT 180)
  list(APPEND TOLVAR_WINE_TESTS windows_console.${scenario})
endforeach()
set_tests_properties(windows_wine_prefix ${TOLVAR_WINE_TESTS} PROPERTIES
  ENVIRONMENT "WINEPREFIX=${TOLVAR_WINE_PREFIX};WINEDEBUG=-all")
list(REMOVE_ITEM TOLVAR_WINE_TESTS windows_wine_stop)
set_tests_properties(${TOLVAR_WINE_TESTS} PROPERTIES FIXTURES_REQUIRED wine)
# The unit tests first: a fault they name is easier to read there.
list(REMOVE_ITEM TOLVAR_WINE_TESTS windows_unit_tests)
set_tests_properties(${TOLVAR_WINE_TESTS} PROPERTIES DEPENDS windows_unit_tests)
