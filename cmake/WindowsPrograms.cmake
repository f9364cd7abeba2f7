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

# remoteao_link_shipped_program(TARGET): the link of a program in the packages. An exception
# that escapes every handler ends it as abort() does: libstdc++'s verbose terminate handler would
# print its demangled type (where a GUI program has no console) and bring the demangler, about
# 45 KB, with it. On i686 every C and C++ symbol carries a leading underscore. The linker map,
# TARGET.map beside the program, shows where the bytes go.
function(remoteao_link_shipped_program target)
    set(prefix "")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(prefix _)
    endif()
    target_link_options(${target} PRIVATE
        -Wl,--defsym=${prefix}_ZN9__gnu_cxx27__verbose_terminate_handlerEv=${prefix}abort
        -Wl,-Map=$<TARGET_FILE_DIR:${target}>/${target}.map)
endfunction()

# remoteao_use_remoteio(TARGET): links remoteio.dll's import library and puts the DLL beside the
# program, where the loader looks first. One target per folder copies it there (remoteio_in_...),
# and every program of that folder depends on it: no two build steps write one file.
function(remoteao_use_remoteio target)
    target_link_libraries(${target} PRIVATE remoteio)
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT folder)
        get_target_property(folder ${target} BINARY_DIR)
    endif()
    file(RELATIVE_PATH name ${CMAKE_BINARY_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "remoteio_in_${name}" copy)
    if(NOT TARGET ${copy})
        add_custom_command(OUTPUT ${folder}/remoteio.dll
            COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:remoteio> ${folder}
            DEPENDS $<TARGET_FILE:remoteio>
            COMMENT "remoteio.dll into ${name}")
        add_custom_target(${copy} DEPENDS ${folder}/remoteio.dll)
        add_dependencies(${copy} remoteio)
    endif()
    add_dependencies(${target} ${copy})
endfunction()
