# Cross build for 64-bit Windows (x86_64) with Debian's mingw-w64; the rest is in mingw-w64.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
