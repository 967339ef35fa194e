# Cross build for 64-bit ARM Linux (Debian arm64; Raspberry Pi 3 and later, 64-bit system).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZAGRUZCHIK_CROSS_TRIPLET aarch64-linux-gnu)
set(ZAGRUZCHIK_DEBIAN_ARCH arm64)
set(ZAGRUZCHIK_QEMU_CPU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
