# 64-bit Windows twin of the original target: the same sources, run under Wine by the tests since
# 32-bit code does not run on our Linux machines.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DAVIRIZE_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
