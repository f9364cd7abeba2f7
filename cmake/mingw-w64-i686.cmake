# Cross build for 32-bit Windows (i686) with Debian's mingw-w64; the rest is in mingw-w64.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
