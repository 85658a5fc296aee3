# The page (make web, with emscripten's toolchain): the web host and the
# page's program on the core, the browser's side of the host
# (library.js, page.js), the page itself, and the font and the demo ROM
# built in. Its plain files go to KESTRANE_WEB_OUTPUT.
set(KESTRANE_WEB_OUTPUT ${PROJECT_BINARY_DIR}/page CACHE PATH "Where the page's files go")
set(web ${PROJECT_SOURCE_DIR}/src/platform/web)

file(GLOB KESTRANE_WEB_SOURCES CONFIGURE_DEPENDS ${web}/*.cpp)
add_executable(kestrane_web ${KESTRANE_WEB_SOURCES})
target_link_libraries(kestrane_web PRIVATE kestrane_core kestrane_host_all)
set_target_properties(kestrane_web PROPERTIES OUTPUT_NAME kestrane SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${KESTRANE_WEB_OUTPUT})

# The console font as the page reads it, unpacked (the page has no zlib),
# under the name the host looks for it by.
set(KESTRANE_FONT /usr/share/consolefonts/default8x16.psf.gz)
set(font ${PROJECT_BINARY_DIR}/default8x16.psf)
add_custom_command(OUTPUT ${font}
  COMMAND gzip -dc ${KESTRANE_FONT} > ${font}
  DEPENDS ${KESTRANE_FONT}
  COMMENT "Unpacking the console font for the page")
add_custom_target(kestrane_web_font DEPENDS ${font})
add_dependencies(kestrane_web kestrane_web_font)

# The processor's handlers (each table entry with its handler compiled in)
# and their run (cpu/cpu.h's run_to_cycle, kept out of line here) never wait: the waits come from the frame
# loop, the toolkit and the debugger above them. Left out of asyncify's
# instrumentation (which otherwise takes every function an indirect call may
# reach), they run as they would without it.
set(remove "void (anonymous namespace)::entry*" "void CODE10xx*" "void CODE11xx*" "IRQ()"
  "run_to_cycle(unsigned short)")
# emscripten's spelling of the characters its list cannot hold.
list(TRANSFORM remove REPLACE " " ".")
list(TRANSFORM remove REPLACE "&" "#")
list(TRANSFORM remove REPLACE "," "?")
list(JOIN remove "\",\"" remove_list)
file(WRITE ${PROJECT_BINARY_DIR}/asyncify_remove.txt "[\"${remove_list}\"]")

target_link_options(kestrane_web PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['web_wait','web_wait_refresh']"
  -sASYNCIFY_STACK_SIZE=262144
  "-sASYNCIFY_REMOVE=@${PROJECT_BINARY_DIR}/asyncify_remove.txt"
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=['_main','_web_peek','_web_frames','_web_stop_after','_web_shown','_web_run_frames','_web_overlay_text','_web_text_cells']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']"
  -lidbfs.js
  "SHELL:--js-library ${web}/library.js"
  "SHELL:--pre-js ${web}/page.js"
  "SHELL:--embed-file ${font}@${KESTRANE_FONT}"
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/rom/kestrane.rom@/kestrane/kestrane-demo.rom")
set_property(TARGET kestrane_web APPEND PROPERTY LINK_DEPENDS
  ${web}/library.js ${web}/page.js ${font} ${PROJECT_SOURCE_DIR}/rom/kestrane.rom)

configure_file(${web}/index.html ${KESTRANE_WEB_OUTPUT}/index.html COPYONLY)
