# The hardening Debian builds its packages with (dpkg-buildflags with hardening=+all): checked
# string and memory functions, stack protector, and relocations made read-only before main().
# Only for what we ship, in the plain optimised builds: the sanitizers bring their own checks
# and interceptors, which fortified functions bypass, and fortify needs the optimiser.
option (CALVETRA_HARDEN "Build what the package ships with Debian's hardening flags" ON)

function (calvetra_harden target)
    if (NOT CALVETRA_HARDEN OR NOT CALVETRA_SANITIZE STREQUAL "" OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        return()
    endif()

    set (optimised "$<NOT:$<CONFIG:Debug>>")
    target_compile_options (${target} PRIVATE
        "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")

    get_target_property (type ${target} TYPE)

    if (WIN32)
        # MinGW's GCC keeps the stack protector's guard and the fortified functions in libssp,
        # which the flag at link time brings in (statically, as everything there): every program
        # linking a hardened library needs it too. A PE file has no ELF relocations to make
        # read-only; its counterparts are address randomisation and non-executable data, asked
        # for explicitly.
        target_link_options (${target} PUBLIC "$<${optimised}:-fstack-protector-strong>")

        if (NOT type STREQUAL "STATIC_LIBRARY")
            target_link_options (${target} PRIVATE "LINKER:--dynamicbase,--nxcompat,--high-entropy-va")
        endif()
    elseif (NOT type STREQUAL "STATIC_LIBRARY")
        target_link_options (${target} PRIVATE "$<${optimised}:LINKER:-z,relro,-z,now>")
    endif()
endfunction()
