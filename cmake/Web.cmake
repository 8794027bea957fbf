# Toolchain for the web builds: Emscripten (Debian's package) with what the game needs of it.
# Nothing is downloaded: the compiler, its C++ library and the header-only libraries are the
# ones installed on the machine.
set(TRAINSIM_EMSCRIPTEN_ROOT "/usr/share/emscripten" CACHE PATH "Emscripten's installed root")
include("${TRAINSIM_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

get_filename_component(_trainsim_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# The game throws and catches (data errors, bad scenarios): Emscripten leaves catching off by
# default, and its JavaScript-side catching slows every call; WebAssembly's own exceptions do
# not. The compatibility header fills in what this C++ library lacks, in every unit.
set(CMAKE_CXX_FLAGS_INIT
    "-fwasm-exceptions -include ${_trainsim_root}/platform/runtime/Compat.h -Wno-deprecated-experimental-coroutine")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1")
# The header-only libraries come from the host's include folder (see cmake/web/).
set(nlohmann_json_DIR "${_trainsim_root}/cmake/web" CACHE PATH "" FORCE)
set(glm_DIR "${_trainsim_root}/cmake/web" CACHE PATH "" FORCE)
# The compiler's JavaScript passes need Debian's node modules (acorn), which a node from
# elsewhere does not look for on its own.
set(TRAINSIM_NODE_PATH "/usr/share/nodejs" CACHE PATH "Where Debian keeps its node modules")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=${TRAINSIM_NODE_PATH}")
