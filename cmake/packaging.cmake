# What a user installs: the Debian package on Linux (cpack -G DEB) and a zip on Windows
# (cpack -G ZIP in each cross build). Included last, when every program target exists.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME zagruzchik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send a file to a device behind an FTDI USB-serial converter")
set(CPACK_THREADS 0)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  # Zagruzchik.exe, zagruzchik-send.exe, README.txt and the licence, all at the zip's top level.
  # The exes go in as linked and tested: no stripping.
  math(EXPR ZAGRUZCHIK_BITS "${CMAKE_SIZEOF_VOID_P} * 8")
  set(windows_dir ${PROJECT_BINARY_DIR}/packaging/windows)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${windows_dir}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${windows_dir}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

  install(TARGETS zagruzchik zagruzchik-send RUNTIME DESTINATION .)
  install(FILES ${windows_dir}/README.txt ${windows_dir}/LICENSE.txt DESTINATION .)
  # The built exes, one a line, for the release check to hold the zip's copies against.
  file(GENERATE OUTPUT ${windows_dir}/programs.txt
       CONTENT "$<TARGET_FILE:zagruzchik>\n$<TARGET_FILE:zagruzchik-send>\n")
  include(${CMAKE_CURRENT_LIST_DIR}/windows_installer.cmake)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGE_FILE_NAME Zagruzchik-${PROJECT_VERSION}-win${ZAGRUZCHIK_BITS})
else()
  set(debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
  set(ZAGRUZCHIK_MAINTAINER "the Zagruzchik developers <zagruzchik@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

  # The window program's manual page, compressed as Debian installs them.
  set(man_page ${PROJECT_BINARY_DIR}/packaging/linux/zagruzchik.1)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/zagruzchik.1 ${man_page} @ONLY)
  add_custom_command(OUTPUT ${man_page}.gz
    COMMAND gzip -9nkf ${man_page}
    DEPENDS ${man_page}
    VERBATIM)
  add_custom_target(zagruzchik_man ALL DEPENDS ${man_page}.gz)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # Software centres find the metainfo by its component id.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/zagruzchik.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
    RENAME io.github.zagruzchik.Zagruzchik.metainfo.xml)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt's own texts (the file dialog's) in the user's language.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
  set(CPACK_DEBIAN_PACKAGE_SECTION comm)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZAGRUZCHIK_MAINTAINER}")
  set(CPACK_PACKAGE_DESCRIPTION [[
Zagruzchik sends one file, normally an MP3 track, to a device attached
through an FTDI USB-to-serial converter, at 921,600 baud, as the device
expects it: a synchronisation preamble, an eight-byte name, the length,
the file's bytes and a run of zero bytes. Its window shows the progress
and has a Stop button; every failure is shown in a message box.

The device needs an FTDI converter whose USB description is
"USB <-> Serial".

The package holds the window program zagruzchik, the command-line sender
zagruzchik-send for terminals and scripts, and a udev rule that lets the
logged-in user open FTDI converters without root.]])
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${debian_dir}/postinst ${debian_dir}/postrm)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_PRE_BUILD_SCRIPTS ${debian_dir}/finish_staging.cmake)
  if(CMAKE_CROSSCOMPILING)
    # A package for the toolchain's architecture, its dependencies computed from the target's
    # libraries in the sysroot, whose packages' symbols and shlibs files are in its DEBIAN/
    # (scripts/build-cross.sh), with the target's objdump.
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZAGRUZCHIK_DEBIAN_ARCH})
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      ${CMAKE_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} ${CMAKE_SYSROOT}/lib/${CMAKE_LIBRARY_ARCHITECTURE})
    set(CPACK_PROJECT_CONFIG_FILE ${debian_dir}/cross_shlibdeps.cmake)
  else()
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
  # The libraries are those of the release this is built on (a cross build's sysroot is of the
  # same release). Built on Debian 12, the amd64 and arm64 packages install on Debian 13 as well,
  # whose Qt 6.8 libraries also go by the names of 6.4's; the armhf package does not (Debian 13
  # renamed its libraries there, for a 64-bit time_t), nor does any package built on Debian 13.
  # Those are named by their release.
  file(STRINGS /etc/os-release os_release REGEX "^(ID|VERSION_ID)=")
  string(REGEX REPLACE ".*(^|;)ID=\"?([a-z]+).*" "\\2" release_id "${os_release}")
  string(REGEX REPLACE ".*VERSION_ID=\"?([0-9]+).*" "\\1" release_version "${os_release}")
  set(release_tag)
  if(NOT (release_id STREQUAL "debian" AND release_version STREQUAL "12"
          AND CPACK_DEBIAN_PACKAGE_ARCHITECTURE MATCHES "^(amd64|arm64)$"))
    set(release_tag _${release_id}${release_version})
  endif()
  set(CPACK_DEBIAN_FILE_NAME
    ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}${release_tag}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb)
endif()

include(CPack)
