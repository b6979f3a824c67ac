# The browser build of the rungway target (included from app/ under Emscripten): rungway.js,
# rungway.wasm and rungway.data beside the page from web/. The data file holds the assets at
# /assets with the DejaVu font and its licence in /assets/fonts, as a native build ships them; the
# font is copied from the installed fonts-dejavu-core at build time.

set(web_files ${PROJECT_BINARY_DIR}/web-files)
file(GLOB web_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html ${PROJECT_SOURCE_DIR}/web/*.js
     ${PROJECT_SOURCE_DIR}/web/*.css)
list(FILTER web_pages EXCLUDE REGEX "/pre\\.js$")
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/web-files.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_files}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets ${web_files}/assets
  COMMAND sh -c "rm -f '${web_files}'/assets/*.sh '${web_files}'/assets/*.py"
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_files}/assets/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${RUNGWAY_FONT} ${web_files}/assets/fonts/DejaVuSans-Bold.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${RUNGWAY_FONT_LICENCE} ${web_files}/assets/fonts/LICENSE
  COMMAND ${CMAKE_COMMAND} -E copy ${RUNGWAY_FONT_LICENCE} ${PROJECT_BINARY_DIR}/bin/FONT-LICENSE
  COMMAND ${CMAKE_COMMAND} -E copy ${web_pages} ${PROJECT_BINARY_DIR}/bin/
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/web-files.stamp
  DEPENDS ${RUNGWAY_ASSET_FILES} ${web_pages}
  COMMENT "Gathering the files of the browser build")
add_custom_target(rungway_web_files DEPENDS ${PROJECT_BINARY_DIR}/web-files.stamp)
add_dependencies(rungway rungway_web_files)

# Read by emcc from a file: a '$' on the command line would meet the shell.
file(WRITE ${PROJECT_BINARY_DIR}/web-library-functions.json "[\"\$dynCall\"]\n")
target_sources(rungway PRIVATE ${PROJECT_SOURCE_DIR}/app/WebStatus.cpp)
set_target_properties(rungway PROPERTIES SUFFIX .js)
set_property(TARGET rungway APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js
                                                         ${PROJECT_BINARY_DIR}/web-files.stamp)
target_link_options(rungway PRIVATE
  # The code is compiled for speed; the link's whole-program pass optimises for size, which keeps
  # the download about a tenth smaller for the same frame time.
  -Oz
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']"
  "SHELL:-sEXPORTED_FUNCTIONS=['_main','_rungway_status','_rungway_reset_timing','_rungway_restart_at','_rungway_graphics_reset']"
  # SDL 2.26 calls into helpers of a newer Emscripten runtime: dynCall is kept, and pre.js adds
  # what 3.1.6 does not have.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/web-library-functions.json
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${web_files}/assets@/assets")
