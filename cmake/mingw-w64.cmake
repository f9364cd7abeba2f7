# What both Windows toolchain files share: Debian's mingw-w64 for MINGW_TRIPLE with the Win32
# thread model, linked statically so that no mingw runtime DLL has to stand beside the programs.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Hardened as Windows expects of its binaries. ld already marks them for ASLR (dynamic base,
# with relocations; high-entropy VA on 64-bit) and NX. Added: the stack protector (the shipped
# binaries take its guard from runtime/, the test programs from gcc's libssp) and TS-aware
# programs; on 32-bit, NO_SEH: no image registers an SEH handler (exceptions unwind with DWARF).
# CMakeLists.txt applies these to every target, at each configure (not cached).
set(REMOTEAO_HARDENING_COMPILE_OPTIONS -fstack-protector-strong)
set(REMOTEAO_HARDENING_LINK_OPTIONS -fstack-protector-strong)
if(MINGW_TRIPLE STREQUAL i686-w64-mingw32)
    list(APPEND REMOTEAO_HARDENING_LINK_OPTIONS -Wl,--no-seh)
endif()
set(REMOTEAO_HARDENING_PROGRAM_LINK_OPTIONS -Wl,--tsaware)
