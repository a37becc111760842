# Usage: cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-w64-x86_64.cmake [-DCALVETRA_WINDOWS_THIRD_PARTY=PREFIX]
#
# Windows x64 from Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the posix thread model, which
# std::thread and std::mutex need). Everything is linked statically, so the plug-in and the app
# need nothing beside them but Windows' own DLLs. Programs the build runs go through Wine.
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (CALVETRA_MINGW_TRIPLE x86_64-w64-mingw32)
set (CMAKE_C_COMPILER   ${CALVETRA_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${CALVETRA_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER  ${CALVETRA_MINGW_TRIPLE}-windres)
set (CMAKE_AR           ${CALVETRA_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set (CMAKE_RANLIB       ${CALVETRA_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

find_program (CALVETRA_WINE wine)
if (CALVETRA_WINE)
    set (CMAKE_CROSSCOMPILING_EMULATOR "${CALVETRA_WINE}")
endif()

# The static third-party libraries built from Debian's sources (scripts/windows/build-third-party.sh)
# are a second root beside MinGW's own, so their headers, libraries and CMake packages are found
# like the system's.
set (CALVETRA_WINDOWS_THIRD_PARTY "${CALVETRA_WINDOWS_THIRD_PARTY}" CACHE PATH "Prefix of the static MinGW builds of libpng, libjpeg-turbo, flac, libogg and libvorbis")
list (APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CALVETRA_WINDOWS_THIRD_PARTY)

set (CMAKE_FIND_ROOT_PATH /usr/${CALVETRA_MINGW_TRIPLE})
if (CALVETRA_WINDOWS_THIRD_PARTY)
    list (APPEND CMAKE_FIND_ROOT_PATH "${CALVETRA_WINDOWS_THIRD_PARTY}")
endif()

set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLLs to ship: the runtime goes inside each binary.
set (CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
