# The original target: 32-bit Windows (PE32, i686), cross-built with MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(DAVIRIZE_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
