# What both Windows toolchain files share: Debian's mingw-w64 compilers for the target named
# by ZAGRUZCHIK_MINGW_PREFIX, with the posix thread model, which the C++ library's threads need.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ZAGRUZCHIK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZAGRUZCHIK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZAGRUZCHIK_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${ZAGRUZCHIK_MINGW_PREFIX}-dlltool)
set(CMAKE_OBJDUMP ${ZAGRUZCHIK_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${ZAGRUZCHIK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Nothing but Windows' own DLLs at run time: the C and C++ runtimes and winpthread go into
# the exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
