# Link settings of the web builds' programs.

# trainsim-headless under Node.js: the host's files as they are (scenarios, assets, traces and
# the data folder all by their paths) and its environment, the module loaded at once, the exit
# code passed on.
if(TARGET trainsim-headless)
  target_link_options(trainsim-headless PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node
                      -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1 -sTOTAL_STACK=1048576
                      "--pre-js=${CMAKE_CURRENT_LIST_DIR}/web/node-pre.js")
  set_property(TARGET trainsim-headless APPEND PROPERTY LINK_DEPENDS
               "${CMAKE_CURRENT_LIST_DIR}/web/node-pre.js")
endif()
