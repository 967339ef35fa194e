# What both ARM Linux toolchain files share: Debian's cross compilers for ZAGRUZCHIK_CROSS_TRIPLET
# with their own C and C++ libraries; the target's Qt, libftdi1 and libusb in CMAKE_SYSROOT (a
# folder of unpacked Debian packages: scripts/build-cross.sh makes it); Qt's tools (moc, uic, rcc,
# lrelease) from this system. Programs built for the target run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ZAGRUZCHIK_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZAGRUZCHIK_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ZAGRUZCHIK_CROSS_TRIPLET})

if(NOT CMAKE_SYSROOT)
  message(FATAL_ERROR "Set CMAKE_SYSROOT to the target's libraries (scripts/build-cross.sh makes them)")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR}
    ${CMAKE_SYSROOT}/usr/lib/${ZAGRUZCHIK_CROSS_TRIPLET}/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})

# This system's Qt tools, found through its own CMake files. Debian's Qt was not built as a
# cross Qt, so it does not look for the host's Qt6HostInfo itself; with it given, the Qt*Tools
# components (LinguistTools) are taken from this system too.
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH
  OUTPUT_VARIABLE build_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${build_multiarch}/cmake)
set(Qt6HostInfo_DIR ${QT_HOST_PATH_CMAKE_DIR}/Qt6HostInfo)

# qemu-user runs the target's programs (help2man's runs, the tests) with the sysroot's loader
# and libraries: qemu-CPU-static on Debian 12, qemu-CPU (static too) on Debian 13.
find_program(ZAGRUZCHIK_QEMU NAMES qemu-${ZAGRUZCHIK_QEMU_CPU}-static qemu-${ZAGRUZCHIK_QEMU_CPU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZAGRUZCHIK_QEMU} -L ${CMAKE_SYSROOT})
