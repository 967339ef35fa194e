# Read by ctest before a suite's tests are listed, which runs them: makes the test
# run's Wine prefix and display first, as listing under a fresh prefix takes longer than
# the listing may.
execute_process(COMMAND "@WINE_RUN@" --state "@WINE_STATE@" --display OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(WARNING "The Wine prefix in @WINE_STATE@ could not be made")
endif()
