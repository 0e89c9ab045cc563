# Shared part of the MinGW-w64 cross toolchains. The including file sets DAVIRIZE_MINGW_TRIPLE.
#
# The -posix compilers are the ones whose C++ runtime has std::thread and std::atomic on
# winpthreads; linked with -static, the program carries that runtime inside and imports system
# DLLs only.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${DAVIRIZE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DAVIRIZE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DAVIRIZE_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${DAVIRIZE_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${DAVIRIZE_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Headers and libraries come from the MinGW tree only, never from the build machine's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${DAVIRIZE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static archives only, so nothing needs a DLL beside the exe: the Windows platform files would
# otherwise let find_package(ZLIB) pick the import library libz.dll.a.
set(ZLIB_USE_STATIC_LIBS ON)
set(ZLIB_LIBRARY /usr/${DAVIRIZE_MINGW_TRIPLE}/lib/libz.a CACHE FILEPATH "zlib, static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
