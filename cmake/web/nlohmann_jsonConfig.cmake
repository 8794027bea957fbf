# nlohmann/json for a web build, from the host's include folder.
include("${CMAKE_CURRENT_LIST_DIR}/HeaderLibs.cmake")
trainsim_host_header_lib(nlohmann_json::nlohmann_json nlohmann)
