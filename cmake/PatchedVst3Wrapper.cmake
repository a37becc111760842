# The framework's VST3 wrapper with our small patches (cmake/patches/vst3-*.patch, each giving its
# reason at its top) applied to a copy of the installed file in the build tree. The VST3 target
# compiles that copy instead of the module's own juce_audio_plugin_client_VST3.cpp (which only
# includes the wrapper); the framework's files are never copied into the repository. A patch
# that no longer applies stops the configure.
function (calvetra_use_patched_vst3_wrapper target)
    find_program (CALVETRA_PATCH_PROGRAM patch)

    if (NOT CALVETRA_PATCH_PROGRAM)
        message (FATAL_ERROR "'patch' is needed to patch the framework's VST3 wrapper (apt-get install patch, or 'make deps').")
    endif()

    set (clientDir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set (original "${clientDir}/VST3/juce_VST3_Wrapper.cpp")
    set (relative "juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
    set (patchedDir "${CMAKE_CURRENT_BINARY_DIR}/juce-patched")
    set (stagingDir "${patchedDir}/staging")
    file (GLOB patches "${CMAKE_CURRENT_SOURCE_DIR}/cmake/patches/vst3-*.patch")
    list (SORT patches)

    # A new patch, a changed one or a new framework file configures again.
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" ${patches})

    # Debian's file has CRLF line endings; the patches are plain text.
    file (REMOVE_RECURSE "${stagingDir}")
    file (READ "${original}" text)
    string (REPLACE "\r\n" "\n" text "${text}")
    file (WRITE "${stagingDir}/${relative}" "${text}")

    foreach (patchFile ${patches})
        execute_process (COMMAND "${CALVETRA_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                                 --reject-file=- -p1 -d "${stagingDir}" -i "${patchFile}"
                         RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

        if (NOT result EQUAL 0)
            message (FATAL_ERROR
                "The patch ${patchFile} no longer applies to the framework's VST3 wrapper\n"
                "(${original}, JUCE ${JUCE_VERSION}):\n${output}\n"
                "Check whether this JUCE still needs it; update or remove the patch.")
        endif()
    endforeach()

    # Only a changed result touches the compiled copy, so a configure alone rebuilds nothing.
    set (patched "${patchedDir}/${relative}")
    get_filename_component (patchedFolder "${patched}" DIRECTORY)
    file (MAKE_DIRECTORY "${patchedFolder}")
    file (COPY_FILE "${stagingDir}/${relative}" "${patched}" ONLY_IF_DIFFERENT)
    file (REMOVE_RECURSE "${stagingDir}")

    # The module's file (the wrapper target's only user of it here) stays out of every target in
    # this folder; in the other plug-in formats it compiles to nothing anyway.
    set_source_files_properties ("${clientDir}/juce_audio_plugin_client_VST3.cpp" PROPERTIES HEADER_FILE_ONLY ON)
    target_sources (${target} PRIVATE "${patched}")
    # The wrapper's own relative includes ("../utility/...") are found beside the original.
    set_source_files_properties ("${patched}" PROPERTIES COMPILE_OPTIONS "-iquote;${clientDir}/VST3")
endfunction()
