# The zip an operator unpacks and runs (target `package`, CPack's own ZIP writer):
# RemoteAO-<version>-win64.zip or -win32.zip with the stripped program and library, the
# library's header and import library, a readme for Windows users and the licence.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(REMOTEAO_PACKAGE_SYSTEM win32)
else()
    set(REMOTEAO_PACKAGE_SYSTEM win64)
endif()

install(TARGETS RemoteAO remoteio RUNTIME DESTINATION . ARCHIVE DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/control/remoteio.h DESTINATION .)
# Plain text with Windows line ends, so that every Notepad shows it as written.
configure_file(${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${CMAKE_BINARY_DIR}/package/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/LICENSE.txt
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
