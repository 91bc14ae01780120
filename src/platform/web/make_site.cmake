# Copies the static files, the pack and the icons into the site folder and
# writes the service worker's list of files to cache.
if(NOT IS_DIRECTORY "${PACK}" OR NOT EXISTS "${PACK}/pack.json")
  message(FATAL_ERROR "no content pack at '${PACK}' (pass -DAVATAR_NATIVE_PACK=DIR)")
endif()
if(NOT EXISTS "${ICONS}/icon-192.png" OR NOT EXISTS "${ICONS}/icon-512.png" OR NOT EXISTS "${ICONS}/title-picture.txt"
   OR NOT EXISTS "${ICONS}/title-style.css")
  message(FATAL_ERROR "no icons or title picture in '${ICONS}' (pass -DAVATAR_ICON_DIR=DIR, made by webicons --content)")
endif()
file(REMOVE_RECURSE "${SITE}/pack" "${SITE}/icons")
file(COPY "${PACK}/" DESTINATION "${SITE}/pack")
# The browser reads the binary form made from pack.json, not the JSON.
if(NOT EXISTS "${PACK}/pack.bin")
  message(FATAL_ERROR "no pack.bin in '${PACK}' (the native build's packbin writes it)")
endif()
file(REMOVE "${SITE}/pack/pack.json")
file(REMOVE "${SITE}/pack/title.pixels")  # the desktop starter's picture
file(COPY "${ICONS}/icon-192.png" "${ICONS}/icon-512.png" "${ICONS}/icon-maskable-192.png"
     "${ICONS}/icon-maskable-512.png" DESTINATION "${SITE}/icons")
foreach(shot screenshot-wide.png screenshot-narrow.png)
  if(EXISTS "${ICONS}/${shot}")
    file(COPY "${ICONS}/${shot}" DESTINATION "${SITE}/icons")
  endif()
endforeach()
file(GLOB statics "${STATIC}/*")
list(FILTER statics EXCLUDE REGEX "sw\\.js$")
file(COPY ${statics} DESTINATION "${SITE}")
# The title picture goes in the page itself: it shows with the page's first bytes, as each
# arrangement shows the title (its style says where).
file(READ "${ICONS}/title-picture.txt" title)
file(READ "${ICONS}/title-style.css" title_style)
file(READ "${SITE}/index.html" page)
string(REPLACE "@TITLE_PICTURE@" "${title}" page "${page}")
string(REPLACE "  @TITLE_STYLE@\n" "${title_style}" page "${page}")
# The page asks for the pack's fonts with the rest of what starts the app.
file(GLOB fontfiles RELATIVE "${SITE}/pack" "${SITE}/pack/fonts/*")
set(preloads "")
foreach(f ${fontfiles})
  string(APPEND preloads "<link rel=\"preload\" href=\"pack/${f}\" as=\"fetch\" crossorigin>\n")
endforeach()
string(REPLACE "@PRELOADS@\n" "${preloads}" page "${page}")
file(WRITE "${SITE}/index.html" "${page}")

# What the app reads at start: pack.json names every other file.
file(GLOB_RECURSE packfiles RELATIVE "${SITE}/pack" "${SITE}/pack/*")
list(SORT packfiles)
set(index "[")
set(sep "")
foreach(f ${packfiles})
  file(SIZE "${SITE}/pack/${f}" size)
  string(APPEND index "${sep}{\"file\":\"${f}\",\"size\":${size}}")
  set(sep ",")
endforeach()
string(APPEND index "]")
file(WRITE "${SITE}/pack/files.json" "${index}\n")

# Cached at install: what the first screens need. Large sounds (the app
# fetches them on the dress-up screen), the manifest's screenshots and its
# large and maskable icons (for an install dialog and a home screen, which
# keep their own copies) are cached when first fetched; the page itself
# once, as "./" (the worker answers "index.html" with it).
file(GLOB_RECURSE all RELATIVE "${SITE}" "${SITE}/*")
list(FILTER all EXCLUDE REGEX "^sw\\.js$")
list(SORT all)
set(list "\"./\"")
set(hashes "")
foreach(f ${all})
  file(SIZE "${SITE}/${f}" size)
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND hashes "${f}${h}")
  if((f MATCHES "^pack/sounds/" AND size GREATER 262144) OR f MATCHES "^icons/(screenshot-|icon-512|icon-maskable-)" OR f STREQUAL "index.html")
    continue()
  endif()
  string(APPEND list ",\n  \"${f}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 version)
file(READ "${STATIC}/sw.js" sw)
string(REPLACE "@VERSION@" "${version}" sw "${sw}")
string(REPLACE "@FILES@" "${list}" sw "${sw}")
file(WRITE "${SITE}/sw.js" "${sw}")
