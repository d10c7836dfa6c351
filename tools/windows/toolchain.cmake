# SPDX-License-Identifier: GPL-3.0-or-later
# 64-bit Windows with Debian's posix-thread mingw, the cross Qt and the
# dependencies that tools/windows/build.sh keeps in its cache folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

if(NOT AVREL_WINDOWS_CACHE)
    if(DEFINED ENV{AVREL_WINDOWS_CACHE})
        set(AVREL_WINDOWS_CACHE "$ENV{AVREL_WINDOWS_CACHE}")
    elseif(DEFINED ENV{XDG_CACHE_HOME})
        set(AVREL_WINDOWS_CACHE "$ENV{XDG_CACHE_HOME}/avrel-windows")
    else()
        set(AVREL_WINDOWS_CACHE "$ENV{HOME}/.cache/avrel-windows")
    endif()
endif()
set(AVREL_WINDOWS_CACHE "${AVREL_WINDOWS_CACHE}" CACHE PATH "Cross Qt and dependencies")
# try_compile projects read the toolchain again without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES AVREL_WINDOWS_CACHE)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH
    "${AVREL_WINDOWS_CACHE}/qt5" "${AVREL_WINDOWS_CACHE}/deps" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qtbase alone has no Linguist: Debian's native lrelease and lupdate make
# the same .qm files.
set(Qt5LinguistTools_DIR /usr/lib/x86_64-linux-gnu/cmake/Qt5LinguistTools CACHE PATH "")

# The .pc files of ERFA and httplib, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${AVREL_WINDOWS_CACHE}/deps/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run")
