# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (the
# "posix" threads flavour, which std::thread and the rest of the C++20
# library need):
#   cmake -S . -B build-windows -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64.cmake
# Everything is linked statically, so the command line needs no DLL beside
# it. The window needs Qt 6 for Windows (the DLLs and CMake files of a MinGW
# build, scripts/qt-windows.sh) and, beside it, Qt's DLLs and theirs
# (scripts/package-windows.sh gathers them); FERROLIST_QT_WINDOWS names the
# Qt folder, and Debian's own Qt tools (moc, rcc, lrelease) serve as the host
# side:
#   cmake ... -DFERROLIST_QT_WINDOWS="$(bash scripts/qt-windows.sh)" -DFERROLIST_APP=ON
# Tests run under Wine when it is installed (wine64 as Debian places it),
# quietly unless WINEDEBUG names channels, and in a Wine prefix of the
# build's own (wine-prefix/).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FERROLIST_QT_WINDOWS)
if(FERROLIST_QT_WINDOWS)
    # The Qt folder is a root of its own, found through its lib/cmake.
    list(PREPEND CMAKE_FIND_ROOT_PATH ${FERROLIST_QT_WINDOWS})
    list(PREPEND CMAKE_PREFIX_PATH ${FERROLIST_QT_WINDOWS}/lib/cmake)
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(FERROLIST_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(FERROLIST_WINE)
    # Wine says nothing of its own unless the caller names its debug channels
    # in WINEDEBUG (CI's windows-platform pass asks for its errors, which a
    # test's output then holds when the test fails).
    set(CMAKE_CROSSCOMPILING_EMULATOR
        sh -c "WINEDEBUG=\${WINEDEBUG:--all} WINEPREFIX='${CMAKE_BINARY_DIR}/wine-prefix' exec \"\$0\" \"\$@\""
        ${FERROLIST_WINE})
endif()
