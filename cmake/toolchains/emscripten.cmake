# The browser: WebAssembly through Debian's emscripten, with its own HTML5, WebGL and Web Audio
# interfaces (nothing that emscripten would fetch as a port).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript passes at -O1 and above load acorn and friends, which Debian installs for the
# system's Node.js under /usr/share/nodejs; emcc does not look there by itself.
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
