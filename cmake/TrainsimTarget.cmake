# Compiler settings every trainsim target shares: warnings, sanitizers, include root.

get_filename_component(TRAINSIM_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

function(trainsim_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion -Wnon-virtual-dtor
                                           -Woverloaded-virtual)
  if(TRAINSIM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Several sources in one unit: a routine's named wait condition then counts as a type of
    # the unit's own, which GCC warns about though nothing is shared between units.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(TRAINSIM_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=${TRAINSIM_SANITIZE} -fno-omit-frame-pointer
                                            -fno-sanitize-recover=all)
    target_link_options(${target} PUBLIC -fsanitize=${TRAINSIM_SANITIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND TRAINSIM_SANITIZE MATCHES "undefined")
      # Clang 14 cannot place the function-type check's data beside a coroutine's split-off
      # parts ("Cannot represent a difference across sections"); the other checks stay.
      target_compile_options(${target} PUBLIC -fno-sanitize=function)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC's uninitialised-use analysis misfires inside the standard library once sanitizers
      # instrument it (std::regex, std::function); the debug build keeps the warning.
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()

# The heavy headers every part includes, compiled once and shared by every target.
function(trainsim_shared_pch)
  add_library(trainsim_pch OBJECT ${TRAINSIM_ROOT}/cmake/pch.cpp)
  target_link_libraries(trainsim_pch PRIVATE nlohmann_json::nlohmann_json glm::glm)
  trainsim_target_defaults(trainsim_pch)
  target_precompile_headers(trainsim_pch PRIVATE
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <algorithm> <functional> <map> <memory> <string> <unordered_map> <vector>)
endfunction()

# The same for the tests, with GoogleTest on top: every test file includes it.
function(trainsim_test_pch)
  add_library(trainsim_test_pch OBJECT ${TRAINSIM_ROOT}/cmake/pch.cpp)
  target_link_libraries(trainsim_test_pch PRIVATE nlohmann_json::nlohmann_json glm::glm GTest::gtest
                                                  GTest::gmock)
  target_compile_definitions(trainsim_test_pch PRIVATE TRAINSIM_ASSETS_DIR="${TRAINSIM_ASSETS_DIR}")
  trainsim_target_defaults(trainsim_test_pch)
  target_precompile_headers(trainsim_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <algorithm> <filesystem> <functional> <map> <memory> <string> <unordered_map> <vector>)
endfunction()

function(trainsim_use_pch target)
  if(TARGET trainsim_pch)
    target_precompile_headers(${target} REUSE_FROM trainsim_pch)
  endif()
endfunction()

# trainsim_library(name SOURCES ... DEPS ...): a static library rooted at the repository top,
# so that includes read "platform/runtime/GameObject.h".
function(trainsim_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${TRAINSIM_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  trainsim_target_defaults(${name})
  trainsim_use_pch(${name})
endfunction()

# trainsim_test(name SOURCES ... DEPS ...): a GoogleTest executable registered with ctest.
function(trainsim_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TRAINSIM_ASSETS_DIR="${TRAINSIM_ASSETS_DIR}")
  trainsim_target_defaults(${name})
  if(TARGET trainsim_test_pch)
    target_precompile_headers(${name} REUSE_FROM trainsim_test_pch)
  else()
    trainsim_use_pch(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
