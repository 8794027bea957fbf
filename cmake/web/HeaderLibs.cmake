# The host's header-only libraries for a web build. Their folders are linked one by one into
# the build tree: putting the host's whole /usr/include on the path would pull its C library
# in front of Emscripten's.
set(TRAINSIM_HOST_INCLUDE "/usr/include" CACHE PATH "Where the host's header-only libraries live")
set(_trainsim_header_libs "${CMAKE_BINARY_DIR}/host-headers")

function(trainsim_host_header_lib target folder)
  if(TARGET ${target})
    return()
  endif()
  if(NOT EXISTS "${TRAINSIM_HOST_INCLUDE}/${folder}")
    message(FATAL_ERROR "${TRAINSIM_HOST_INCLUDE}/${folder} is missing: run scripts/install-deps.sh")
  endif()
  file(MAKE_DIRECTORY "${_trainsim_header_libs}")
  if(NOT EXISTS "${_trainsim_header_libs}/${folder}")
    file(CREATE_LINK "${TRAINSIM_HOST_INCLUDE}/${folder}" "${_trainsim_header_libs}/${folder}" SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_trainsim_header_libs}"
                                             INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_trainsim_header_libs}")
endfunction()
