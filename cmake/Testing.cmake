# GoogleTest from Debian's sources, and remoteao_add_test(): one test program, run natively
# with test discovery, or under Wine (one ctest entry per program) in the Windows build.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# The tests written in Python run with the harness (tools/harness.py) importable.
set(REMOTEAO_PYTHON ${CMAKE_SOURCE_DIR}/tools/python)

if(WIN32)
    # The Windows toolchains use the Win32 thread model, whose libstdc++ (gcc 12) has no
    # std::mutex: GoogleTest gets its Notification from us, over a Win32 event.
    target_compile_definitions(gtest PUBLIC GTEST_HAS_NOTIFICATION_=1)
    target_compile_options(gtest PUBLIC
        -include ${PROJECT_SOURCE_DIR}/tests/support/gtest_notification.h)
endif()

if(WIN32)
    # Every Windows test runs in the build's own Wine prefix, set up once and stopped after.
    add_test(NAME wine.prefix.up COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/prefix up
                                         ${CMAKE_BINARY_DIR}/wineprefix)
    add_test(NAME wine.prefix.down COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/prefix down
                                           ${CMAKE_BINARY_DIR}/wineprefix)
    # The 32-bit build's prefix is a 32-bit Windows, where only the 32-bit loader runs.
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(REMOTEAO_WINEARCH win32)
    else()
        set(REMOTEAO_WINEARCH win64)
    endif()
    set_tests_properties(wine.prefix.up PROPERTIES FIXTURES_SETUP wine
                                                   ENVIRONMENT WINEARCH=${REMOTEAO_WINEARCH})
    set_tests_properties(wine.prefix.down PROPERTIES FIXTURES_CLEANUP wine)
endif()

# remoteao_add_test(NAME SOURCES ... LIBRARIES ...)
function(remoteao_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main project_warnings)
    if(WIN32)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
    endif()
endfunction()
