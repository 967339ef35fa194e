# Cross build for 64-bit Windows (x86-64).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ZAGRUZCHIK_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Tests run under 64-bit Wine, in a prefix and an X display of the test run's own: the
# build's wine-run.sh (written by tests/win32) passes them to tests/support/wine_run.sh.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
