# Debian's framework takes zlib, libpng, libjpeg and the FLAC/Ogg/Vorbis codecs from the system
# instead of compiling its own copies. For Windows they are static MinGW builds: zlib from
# libz-mingw-w64-dev, the others made from Debian's sources by scripts/windows/build-third-party.sh,
# whose prefix the toolchain file searches (CALVETRA_WINDOWS_THIRD_PARTY). Named by file, so an
# import library of the same name never stands in for the static one.
add_library (calvetra_system_libraries INTERFACE)

# In link order: each library before the ones it calls.
foreach (library FLAC vorbisenc vorbisfile vorbis ogg png16 jpeg z)
    find_library (CALVETRA_WINDOWS_LIB_${library} NAMES lib${library}.a REQUIRED)
    target_link_libraries (calvetra_system_libraries INTERFACE "${CALVETRA_WINDOWS_LIB_${library}}")
endforeach()

foreach (header jpeglib.h png.h FLAC/all.h vorbis/vorbisfile.h ogg/ogg.h zlib.h)
    string (MAKE_C_IDENTIFIER "${header}" name)
    find_path (CALVETRA_WINDOWS_INCLUDE_${name} "${header}" REQUIRED)
    target_include_directories (calvetra_system_libraries INTERFACE "${CALVETRA_WINDOWS_INCLUDE_${name}}")
endforeach()

# The static FLAC library: without this its header declares every function as a DLL import.
target_compile_definitions (calvetra_system_libraries INTERFACE FLAC__NO_DLL)
