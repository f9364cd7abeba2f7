# Helpers of the Windows build for its programs.

# remoteao_add_windows_program(NAME [GUI] SOURCES ... [LIBRARIES ...]): a program whose entry is
# wmain, or wWinMain with GUI (the windows subsystem), linked with the project's warnings.
function(remoteao_add_windows_program name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBRARIES" ${ARGN})
    set(subsystem "")
    if(ARG_GUI)
        set(subsystem WIN32)
    endif()
    add_executable(${name} ${subsystem} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -municode)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} project_warnings)
endfunction()

# remoteao_use_remoteio(TARGET): links remoteio.dll's import library and copies the DLL beside
# the program after each build, where the loader looks first.
function(remoteao_use_remoteio target)
    target_link_libraries(${target} PRIVATE remoteio)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:remoteio>
                $<TARGET_FILE_DIR:${target}>)
endfunction()
