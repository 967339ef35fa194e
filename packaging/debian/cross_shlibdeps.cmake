# Read by CPack in a cross build: dpkg-shlibdeps, which CPack starts, reads the target's libraries
# with the target's objdump when the host architecture is the package's.
set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
