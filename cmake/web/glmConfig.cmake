# GLM for a web build, from the host's include folder.
include("${CMAKE_CURRENT_LIST_DIR}/HeaderLibs.cmake")
trainsim_host_header_lib(glm::glm glm)
