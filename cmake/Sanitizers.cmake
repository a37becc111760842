# Sanitizer builds are options of the one tree: -DCALVETRA_SANITIZE=address|thread|fuzzer.
# "fuzzer" instruments everything for libFuzzer (clang only); the fuzz targets add the driver.
set (CALVETRA_SANITIZE "" CACHE STRING "Sanitizer build: address, thread or fuzzer")

# Sanitizer reports need function names and lines, not full debug information, and the checks
# find the same faults at -O1: together this compiles the JUCE modules in less than half the
# time of -O2 -g and keeps the objects a third of the size.
if (CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set (CALVETRA_SANITIZE_DEBUG -gline-tables-only)
else()
    set (CALVETRA_SANITIZE_DEBUG -g1)
endif()

if (NOT CALVETRA_SANITIZE STREQUAL "")
    set (CALVETRA_SANITIZE_OPTIMISE "-O1" CACHE STRING "Optimisation level of the sanitizer builds")
    foreach (lang C CXX)
        foreach (config RELWITHDEBINFO RELEASE)
            set (CMAKE_${lang}_FLAGS_${config} "${CALVETRA_SANITIZE_OPTIMISE} -DNDEBUG")
        endforeach()
    endforeach()
endif()

if (CALVETRA_SANITIZE STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer ${CALVETRA_SANITIZE_DEBUG})
    add_link_options (-fsanitize=address,undefined)
elseif (CALVETRA_SANITIZE STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer ${CALVETRA_SANITIZE_DEBUG})
    add_link_options (-fsanitize=thread)
elseif (CALVETRA_SANITIZE STREQUAL "fuzzer")
    if (NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message (FATAL_ERROR "The fuzzer build needs clang: configure with CC=clang CXX=clang++")
    endif()
    add_compile_options (-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer ${CALVETRA_SANITIZE_DEBUG})
    add_link_options (-fsanitize=address,undefined)
elseif (NOT CALVETRA_SANITIZE STREQUAL "")
    message (FATAL_ERROR "CALVETRA_SANITIZE must be empty, address, thread or fuzzer")
endif()
