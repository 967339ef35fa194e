# Read by ctest after the core suite's tests are listed: they, too, run in the test run's
# Wine prefix, which is removed after the last of them.
set_tests_properties(${core_tests_TESTS} PROPERTIES FIXTURES_REQUIRED wine)
