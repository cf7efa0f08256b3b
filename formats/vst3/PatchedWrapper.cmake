# The framework's VST3 wrapper trusts the size field of the private data it appends to
# our state, and reads far outside a damaged state. The bundle is built from a copy of
# that one file with vst3/juce_VST3_Wrapper.patch applied, made here at configure time;
# the rest of the framework is Debian's. Configure stops if the patch no longer applies.
set(GLIMMERFEN_VST3_WRAPPER_PATCH ${CMAKE_CURRENT_LIST_DIR}/juce_VST3_Wrapper.patch)
set(wrapper_dir ${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3)
set(patched_dir ${CMAKE_CURRENT_BINARY_DIR}/patched-juce)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${GLIMMERFEN_VST3_WRAPPER_PATCH} ${wrapper_dir}/juce_VST3_Wrapper.cpp)
find_program(PATCH_PROGRAM patch REQUIRED)
# The framework's file has CR LF line ends; the patch is kept as plain text with LF.
file(READ ${wrapper_dir}/juce_VST3_Wrapper.cpp wrapper_text)
string(REPLACE "\r\n" "\n" wrapper_text "${wrapper_text}")
file(WRITE ${patched_dir}/juce_VST3_Wrapper.cpp.orig "${wrapper_text}")
execute_process(
    COMMAND ${PATCH_PROGRAM} --batch --forward --fuzz=0 --no-backup-if-mismatch --reject-file=-
        --silent --output=${patched_dir}/juce_VST3_Wrapper.cpp.new
        ${patched_dir}/juce_VST3_Wrapper.cpp.orig ${GLIMMERFEN_VST3_WRAPPER_PATCH}
    RESULT_VARIABLE patch_result OUTPUT_VARIABLE patch_output ERROR_VARIABLE patch_output)
if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "${GLIMMERFEN_VST3_WRAPPER_PATCH} does not apply to "
        "${wrapper_dir}/juce_VST3_Wrapper.cpp (a new framework version?): check whether the "
        "framework still needs it, then update or remove it.\n${patch_output}")
endif()
file(COPY_FILE ${patched_dir}/juce_VST3_Wrapper.cpp.new ${patched_dir}/juce_VST3_Wrapper.cpp
    ONLY_IF_DIFFERENT)
# The copy takes the place of the client's VST3 source, which only includes the wrapper;
# the wrapper's own relative includes ("../utility/...") resolve from the framework's folder.
get_target_property(client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FILTER client_sources EXCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
    ${client_sources} ${patched_dir}/juce_VST3_Wrapper.cpp)
set_source_files_properties(${patched_dir}/juce_VST3_Wrapper.cpp PROPERTIES
    INCLUDE_DIRECTORIES ${wrapper_dir})
