# Sanitizer builds are options of the one tree: -DCALVETRA_SANITIZE=address|thread|fuzzer.
# "fuzzer" instruments everything for libFuzzer (clang only); the fuzz targets add the driver.
set (CALVETRA_SANITIZE "" CACHE STRING "Sanitizer build: address, thread or fuzzer")

if (CALVETRA_SANITIZE STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -g)
    add_link_options (-fsanitize=address,undefined)
elseif (CALVETRA_SANITIZE STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer -g)
    add_link_options (-fsanitize=thread)
elseif (CALVETRA_SANITIZE STREQUAL "fuzzer")
    if (NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message (FATAL_ERROR "The fuzzer build needs clang: configure with CC=clang CXX=clang++")
    endif()
    add_compile_options (-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
    add_link_options (-fsanitize=address,undefined)
elseif (NOT CALVETRA_SANITIZE STREQUAL "")
    message (FATAL_ERROR "CALVETRA_SANITIZE must be empty, address, thread or fuzzer")
endif()
