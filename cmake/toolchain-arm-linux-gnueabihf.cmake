# Cross build for 32-bit ARM Linux (Debian armhf, ARMv7 with hardware floating point; Raspberry
# Pi 2 and later, 32-bit system).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(ZAGRUZCHIK_CROSS_TRIPLET arm-linux-gnueabihf)
set(ZAGRUZCHIK_DEBIAN_ARCH armhf)
set(ZAGRUZCHIK_QEMU_CPU arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
