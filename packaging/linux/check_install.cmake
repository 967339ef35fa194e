# Installs the build into a folder of its own and checks that the Linux program and its
# desktop files are where desktops and udev look for them.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}/usr
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(expected
  usr/bin/zagruzchik
  usr/share/applications/zagruzchik.desktop
  usr/share/icons/hicolor/scalable/apps/zagruzchik.svg
  usr/lib/udev/rules.d/70-zagruzchik-ftdi.rules)
if(WITH_PNG)
  list(APPEND expected usr/share/icons/hicolor/32x32/apps/zagruzchik.png)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${STAGE}/${file})
    message(SEND_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND test -x ${STAGE}/usr/bin/zagruzchik RESULT_VARIABLE not_executable)
if(not_executable)
  message(SEND_ERROR "usr/bin/zagruzchik is not executable")
endif()
file(REMOVE_RECURSE ${STAGE})
