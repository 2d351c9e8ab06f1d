# SPDX-License-Identifier: MIT
# The WebAssembly build with Debian's emscripten, configured through emcmake:
#   emcmake cmake -S . -B build/web -DPYTAGORAS_GUI=OFF
# CTest runs the test programs under node.

# The program reports every failure by throwing; emscripten's default turns
# the first throw into an abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The tests run in one thread. A WebAssembly program with threads needs every
# object built for shared memory, and a page served for it.
set(gtest_disable_pthreads ON CACHE BOOL "GoogleTest without threads in the WebAssembly build" FORCE)

# emcmake names node with --experimental-wasm-threads, which node 20 rejects.
# The output of emscripten 3.1.6 loads its .wasm with fetch where node has
# fetch (node 18 and later), and node's fetch takes no file names.
find_program(PYTAGORAS_NODE NAMES node nodejs REQUIRED DOC "node, which runs the WebAssembly tests")
set(CMAKE_CROSSCOMPILING_EMULATOR "${PYTAGORAS_NODE}" --no-experimental-fetch)

# emcc runs its JavaScript optimizer with node and needs Debian's acorn
# module, which a node not built by Debian does not look for.
execute_process(COMMAND "${PYTAGORAS_NODE}" -e "require('acorn')"
  RESULT_VARIABLE _pytagoras_acorn_missing OUTPUT_QUIET ERROR_QUIET)
if(_pytagoras_acorn_missing AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
