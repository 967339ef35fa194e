# Read by ctest after a suite's tests are listed (the encoding's, the texts', the core's and
# the form's): they, too, run in the test run's Wine prefix, which is removed after the last of them.
foreach(test IN LISTS encoding_tests_TESTS text_tests_TESTS core_tests_TESTS form_tests_TESTS)
  set_tests_properties("${test}" PROPERTIES FIXTURES_REQUIRED wine)
endforeach()
