# The utility's parts without <windows.h>.
add_executable(uninstall_tests uninstall_command_line_test.cpp uninstall_language_resources_test.cpp
               uninstall_string_loader_test.cpp uninstall_clean_up_test.cpp
               uninstall_names_test.cpp)
target_link_libraries(uninstall_tests PRIVATE uninstall_portable GTest::gtest_main)
gtest_discover_tests(uninstall_tests)
