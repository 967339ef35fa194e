# Read by ctest after a suite's tests are listed (the core's and the form behaviour's):
# they, too, run in the test run's Wine prefix, which is removed after the last of them.
foreach(test IN LISTS core_tests_TESTS app_tests_TESTS)
  set_tests_properties("${test}" PROPERTIES FIXTURES_REQUIRED wine)
endforeach()
