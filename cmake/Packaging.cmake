# The zip an operator unpacks and runs (target `package`, CPack's own ZIP writer):
# RemoteAO-<version>-win64.zip or -win32.zip with the stripped program and library, the
# library's header, import library, .def file and example, a readme for Windows users, the licence.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(REMOTEAO_PACKAGE_SYSTEM win32)
else()
    set(REMOTEAO_PACKAGE_SYSTEM win64)
endif()

install(TARGETS RemoteAO aowrite remoteio RUNTIME DESTINATION . ARCHIVE DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/control/remoteio.h DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/remoteio/example/write_ao.c DESTINATION example)
# The readme's tables (declarations, result codes, last errors of a refused open) and
# remoteio.def are made from remoteio.h at build time; the texts have Windows line ends, so
# that every Notepad shows them as written.
if(REMOTEAO_PACKAGE_SYSTEM STREQUAL win32)
    set(lib_machine x86)
else()
    set(lib_machine x64)
endif()
set(header_facts ${PROJECT_SOURCE_DIR}/tools/remoteio_header.py)
set(package_texts ${CMAKE_BINARY_DIR}/package)
add_custom_command(OUTPUT ${package_texts}/README.txt
    COMMAND ${REMOTEAO_PYTHON} ${header_facts} readme
        --header ${PROJECT_SOURCE_DIR}/control/remoteio.h
        --template ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt --out ${package_texts}/README.txt
        --start-values ${PROJECT_SOURCE_DIR}/control/start_values.h
        --set PROJECT_VERSION=${PROJECT_VERSION}
        --set REMOTEAO_PACKAGE_SYSTEM=${REMOTEAO_PACKAGE_SYSTEM}
        --set REMOTEAO_LIB_MACHINE=${lib_machine}
    DEPENDS ${header_facts} ${PROJECT_SOURCE_DIR}/control/remoteio.h
            ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt
            ${PROJECT_SOURCE_DIR}/tools/start_values.py ${PROJECT_SOURCE_DIR}/control/start_values.h
    VERBATIM)
add_custom_command(OUTPUT ${package_texts}/remoteio.def
    COMMAND ${REMOTEAO_PYTHON} ${header_facts} def
        --header ${PROJECT_SOURCE_DIR}/control/remoteio.h --out ${package_texts}/remoteio.def
    DEPENDS ${header_facts} ${PROJECT_SOURCE_DIR}/control/remoteio.h
    VERBATIM)
add_custom_target(package_texts ALL
    DEPENDS ${package_texts}/README.txt ${package_texts}/remoteio.def)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${package_texts}/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${package_texts}/README.txt ${package_texts}/remoteio.def
              ${package_texts}/LICENSE.txt
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME RemoteAO)
set(CPACK_PACKAGE_VENDOR "RemoteAO developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME RemoteAO-${PROJECT_VERSION}-${REMOTEAO_PACKAGE_SYSTEM})
# Where the zip lands (CPack's include below changes CPACK_PACKAGE_FILE_NAME for its sources).
set(REMOTEAO_PACKAGE_ZIP ${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
