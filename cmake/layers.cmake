# The layers: each library is the folders it owns (every .cpp in them, so a new
# file needs no edit here) and the libraries it stands on. Its code sees only
# the headers of its own folders and of the layers below it: each library gets
# an include root of its own in the build folder holding links to exactly those
# headers, so an include against the direction does not compile. The same table
# is written to layers.txt for scripts/check-includes.sh, which also catches the
# headers no lower .cpp happens to compile.
set(AVATAR_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)
set_property(GLOBAL PROPERTY AVATAR_LAYER_TABLE "")

# avatar_layer(<name> FOLDERS <folders under src/> [SOURCES <more files>]
#              [SEES <header-only folders>] [DEPENDS <layers>] [LINKS <other libraries>]
#              [EXCEPT <files of the folders built into another library>])
function(avatar_layer name)
  cmake_parse_arguments(L "" "" "FOLDERS;SOURCES;SEES;DEPENDS;LINKS;EXCEPT" ${ARGN})
  set(srcs ${L_SOURCES})
  foreach(folder ${L_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(file ${L_EXCEPT})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/src/${file})
  endforeach()
  set(visible ${L_FOLDERS} ${L_SEES})
  foreach(dep ${L_DEPENDS})
    get_property(below GLOBAL PROPERTY AVATAR_LAYER_VISIBLE_${dep})
    list(APPEND visible ${below})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY AVATAR_LAYER_VISIBLE_${name} ${visible})
  list(JOIN visible " " seen)
  foreach(folder ${L_FOLDERS})
    set_property(GLOBAL APPEND PROPERTY AVATAR_LAYER_TABLE "${folder}: ${seen}")
  endforeach()

  set(root ${AVATAR_LAYER_ROOT}/${name})
  file(REMOVE_RECURSE ${root})
  foreach(folder ${visible})
    file(GLOB headers LIST_DIRECTORIES false CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/src/${folder}/*.hpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header ${headers})
      get_filename_component(leaf ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${leaf} SYMBOLIC)
    endforeach()
  endforeach()

  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PRIVATE ${root})
    target_link_libraries(${name} PUBLIC ${L_DEPENDS} ${L_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_DEPENDS} ${L_LINKS})
  endif()
endfunction()

# Above every layer (the programs, tools, tests and benchmarks): the whole tree.
function(avatar_top target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()

function(avatar_write_layer_table)
  get_property(table GLOBAL PROPERTY AVATAR_LAYER_TABLE)
  list(JOIN table "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${text}\n")
endfunction()
