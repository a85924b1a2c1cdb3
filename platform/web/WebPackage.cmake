# The browser build's page: the game as WebAssembly with its content packed beside it, the
# page around it, the web app manifest, the service worker and the icon, all in
# ${CMAKE_BINARY_DIR}/web, which scripts/web_server.py serves.
set(TRIFORM_WEB_OUT ${CMAKE_BINARY_DIR}/web)
file(GLOB WEB_PLATFORM_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
target_sources(presentation PRIVATE ${WEB_PLATFORM_SRC})
target_include_directories(presentation PRIVATE ${CMAKE_SOURCE_DIR})

set(FONT_DIR /usr/share/fonts/truetype/dejavu)
file(GLOB_RECURSE TRIFORM_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_target_properties(triform PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TRIFORM_WEB_OUT} SUFFIX .js)
target_link_options(triform PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=2147483648
  -sTOTAL_STACK=5242880
  # Workers for the game's threads, started with the page (a thread asked for later would
  # only start once the frame returns).
  -sPTHREAD_POOL_SIZE=4
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web,worker
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=['FS','ENV','ccall','addRunDependency','removeRunDependency']
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/page/pre.js"
  # The game finds its content where an install on a system would have it.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/usr/share/triform/content"
  "SHELL:--preload-file ${FONT_DIR}/DejaVuSans.ttf@${FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${FONT_DIR}/DejaVuSans-Bold.ttf@${FONT_DIR}/DejaVuSans-Bold.ttf")
set_property(TARGET triform APPEND PROPERTY LINK_DEPENDS ${TRIFORM_CONTENT_FILES}
             ${CMAKE_SOURCE_DIR}/platform/web/page/pre.js)

# The page's own files.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/page/*)
list(FILTER WEB_PAGE_FILES EXCLUDE REGEX ".*/pre\\.js$")
set(WEB_PAGE_OUT)
foreach(f ${WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/app/install/triform.svg)
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${TRIFORM_WEB_OUT}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${f} ${TRIFORM_WEB_OUT}/${name}
                     DEPENDS ${f} VERBATIM)
  list(APPEND WEB_PAGE_OUT ${TRIFORM_WEB_OUT}/${name})
endforeach()
# The service worker's cache is named after what it caches, so a new build replaces the old.
add_custom_command(OUTPUT ${TRIFORM_WEB_OUT}/version.txt
  COMMAND ${CMAKE_COMMAND} -DOUT=${TRIFORM_WEB_OUT} -P ${CMAKE_SOURCE_DIR}/platform/web/WebVersion.cmake
  DEPENDS triform ${WEB_PAGE_OUT} ${CMAKE_SOURCE_DIR}/platform/web/WebVersion.cmake VERBATIM)
add_custom_target(web_page ALL DEPENDS ${WEB_PAGE_OUT} ${TRIFORM_WEB_OUT}/version.txt)
