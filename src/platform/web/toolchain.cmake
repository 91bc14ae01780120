# Settings for the em++ build. Debian's nlohmann-json is header-only; the
# emscripten sysroot cannot see /usr/include, so only its folder is exposed.
set(AVATAR_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${AVATAR_JSON_INCLUDE})
if(NOT EXISTS ${AVATAR_JSON_INCLUDE}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${AVATAR_JSON_INCLUDE}/nlohmann SYMBOLIC)
endif()
# stb's header-only font and PNG readers, the same way.
set(AVATAR_STB_INCLUDE ${CMAKE_BINARY_DIR}/stb-include)
if(NOT EXISTS ${AVATAR_STB_INCLUDE})
  file(CREATE_LINK /usr/include/stb ${AVATAR_STB_INCLUDE} SYMBOLIC)
endif()
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${AVATAR_JSON_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# A broken pack lists its problems: the loader's exceptions must be caught.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
