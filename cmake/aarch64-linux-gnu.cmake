# Cross build for arm64 (aarch64) Linux with Debian's cross compiler, against the arm64 libraries
# of a Debian root folder (scripts/arm64 makes one in build/arm64-sysroot; HATCHWAY_ARM64_SYSROOT
# names another). Programs built with it run on this machine under qemu-user, which is also how
# ctest runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(DEFINED ENV{HATCHWAY_ARM64_SYSROOT})
  set(CMAKE_SYSROOT $ENV{HATCHWAY_ARM64_SYSROOT})
else()
  get_filename_component(CMAKE_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot ABSOLUTE)
endif()

# Libraries, headers and CMake packages come from the root folder only; tools from this machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the root folder's .pc files, /usr/local's first (where scripts/arm64 puts the
# Bullet it builds), and puts the folder before the paths they name.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
string(JOIN ":" pkg_config_dirs ${CMAKE_SYSROOT}/usr/local/lib/pkgconfig
       ${CMAKE_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig ${CMAKE_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${pkg_config_dirs})
unset(ENV{PKG_CONFIG_PATH})

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${CMAKE_SYSROOT})
