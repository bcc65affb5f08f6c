# The utility's Windows side under Wine: its own program, with the utility's resources, a
# dialog of its own and a language module built from the test's .rc, whose DllMain shows
# whether its code ran.
add_library(uninstall_test_kvrlng MODULE uninstall_kvrlng.cpp uninstall_kvrlng.rc)
set_target_properties(uninstall_test_kvrlng PROPERTIES PREFIX "")
target_include_directories(uninstall_test_kvrlng PRIVATE ${CMAKE_SOURCE_DIR}/uninstall/res)
target_link_options(uninstall_test_kvrlng PRIVATE -static -static-libgcc -static-libstdc++)

add_executable(uninstall_fake_archiver uninstall_fake_archiver.cpp)
add_executable(uninstall_file_holder uninstall_file_holder.cpp)

add_executable(uninstall_win32_tests
  uninstall_clean_up_test.cpp
  uninstall_done_dialog_test.cpp
  uninstall_help_test.cpp
  uninstall_language_test.cpp
  uninstall_setup_test.cpp
  uninstall_test_folder.cpp
  uninstall_test_dialogs.rc
  ${CMAKE_SOURCE_DIR}/uninstall/res/uninstall.rc
)
target_link_libraries(uninstall_win32_tests PRIVATE uninstall_win32 GTest::gtest GTest::gtest_main)
target_compile_definitions(uninstall_win32_tests PRIVATE
  UNINSTALL_TEST_KVRLNG="$<TARGET_FILE:uninstall_test_kvrlng>"
  UNINSTALL_TEST_ARCHIVER="$<TARGET_FILE:uninstall_fake_archiver>")
add_dependencies(uninstall_win32_tests uninstall_test_kvrlng uninstall_fake_archiver)
add_test(NAME uninstall_win32_tests COMMAND uninstall_win32_tests)
set_tests_properties(uninstall_win32_tests PROPERTIES TIMEOUT 300 LABELS win32)
