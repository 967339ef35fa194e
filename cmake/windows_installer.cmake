# The Windows installer, made with NSIS's makensis beside the zip: the exes this build made and
# tested, README.txt and the licence (from packaging.cmake), and the PATH editor that only the
# installer and the uninstaller run. Part of the build, so that the Windows tests run the
# installer that scripts/package.sh ships.
find_program(MAKENSIS makensis REQUIRED)

add_executable(path_entry WIN32 ${PROJECT_SOURCE_DIR}/packaging/windows/path_entry.cpp)
target_compile_definitions(path_entry PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_link_options(path_entry PRIVATE -municode -s)

set(ZAGRUZCHIK_INSTALLER ${windows_dir}/Zagruzchik-${PROJECT_VERSION}-win${ZAGRUZCHIK_BITS}-setup.exe)
math(EXPR other_bits "96 - ${ZAGRUZCHIK_BITS}")
set(nsis_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
add_custom_command(OUTPUT ${ZAGRUZCHIK_INSTALLER}
  COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -NOCD
          -DVERSION=${PROJECT_VERSION} -DBITS=${ZAGRUZCHIK_BITS}
          -DPROGRAM=$<TARGET_FILE:zagruzchik> -DSENDER=$<TARGET_FILE:zagruzchik-send>
          -DPATH_ENTRY=$<TARGET_FILE:path_entry>
          -DREADME=${windows_dir}/README.txt -DLICENSE=${windows_dir}/LICENSE.txt
          -DICON=${PROJECT_SOURCE_DIR}/src/win32/chip.ico -DOUTFILE=${ZAGRUZCHIK_INSTALLER}
          -DOTHER_INSTALLER=Zagruzchik-${PROJECT_VERSION}-win${other_bits}-setup.exe
          ${nsis_dir}/zagruzchik.nsi
  WORKING_DIRECTORY ${nsis_dir}
  DEPENDS zagruzchik zagruzchik-send path_entry ${nsis_dir}/zagruzchik.nsi ${nsis_dir}/installer_texts.nsh
          ${windows_dir}/README.txt ${windows_dir}/LICENSE.txt ${PROJECT_SOURCE_DIR}/src/win32/chip.ico
  COMMENT "Windows installer ${ZAGRUZCHIK_INSTALLER}"
  VERBATIM)
add_custom_target(windows_installer ALL DEPENDS ${ZAGRUZCHIK_INSTALLER})
# For the installer's test: $<TARGET_PROPERTY:windows_installer,INSTALLER_FILE>.
set_target_properties(windows_installer PROPERTIES INSTALLER_FILE ${ZAGRUZCHIK_INSTALLER})
