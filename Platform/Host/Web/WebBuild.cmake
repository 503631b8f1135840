# The web build: emscripten's toolchain (Debian's) with the libraries tools/web.sh builds from Debian's
# source packages. The game is one WebAssembly program (the window module linked in) with its content
# in one package beside it, played by the page in Apps/Game/Web.

# What libc++ 13 lacks of C++20, given by one header ahead of every C++ source (Host/Web/include).
# Its clang (14) takes the coroutines of std::experimental with a warning that newer ones drop them.
add_compile_options(-fexceptions "SHELL:-isystem ${CMAKE_CURRENT_LIST_DIR}/include"
                    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/include/coroutine>"
                    "$<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>")
add_link_options(-fexceptions)
# A precompiled header would have to come before that one; the unity build batches the sources instead.
set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)

# WebGL comes with emscripten's own library, SDL2_ttf as the archive its package builds.
add_library(OpenGL::GL INTERFACE IMPORTED)
find_package(SDL2_ttf REQUIRED)
add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED)
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE SDL2_ttf::SDL2_ttf-static)

# The page's files (the page, the program and its package) go here.
set(ROADWISE_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "The folder of the web page's files")
# The content as the program sees it: the package's folder.
set(ROADWISE_CONTENT_DIR /Content)

# Makes TARGET the page's program: WebGL 2, memory that grows, a file system with the browser's
# persistent storage, and the content the game reads at run time as its package.
function(roadwise_web_page target)
  set(content ${CMAKE_SOURCE_DIR}/Content)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ROADWISE_WEB_SITE})
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web,node
    # A command (prefs dump) ends when main returns, the game when its frame loop is over (FrameLoop).
    -sEXIT_RUNTIME=1
    "SHELL:-sEXPORTED_RUNTIME_METHODS=FS,callMain"
    # SDL2's sound and timers call these of emscripten's JavaScript library.
    "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SdlLibraryFunctions.json"
    "SHELL:--exclude-file *.md")
  foreach(part ${ROADWISE_CONTENT_FOLDERS} ${ROADWISE_CONTENT_FILES})
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${content}/${part}@/Content/${part}")
  endforeach()
  # The link reads the content: a change in it makes a new package.
  list(TRANSFORM ROADWISE_CONTENT_FOLDERS PREPEND ${content}/ OUTPUT_VARIABLE globs)
  list(TRANSFORM globs APPEND /*)
  file(GLOB_RECURSE packaged CONFIGURE_DEPENDS ${globs})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packaged})
  # The page, its manifest and icons, and its service worker stamped with the build's version once the
  # program and its package are made.
  set(page ${CMAKE_SOURCE_DIR}/Apps/Game/Web)
  foreach(file index.html manifest.webmanifest icon-192.png icon-512.png)
    configure_file(${page}/${file} ${ROADWISE_WEB_SITE}/${file} COPYONLY)
  endforeach()
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ServiceWorkerVersion.cmake)
  add_custom_command(OUTPUT ${ROADWISE_WEB_SITE}/service-worker.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${ROADWISE_WEB_SITE} -DWORKER=${page}/service-worker.js -P ${script}
    DEPENDS ${target} ${page}/service-worker.js ${script} ${page}/index.html ${page}/manifest.webmanifest
            ${page}/icon-192.png ${page}/icon-512.png
    COMMENT "The page's service worker for this build")
  add_custom_target(${target}_service_worker ALL DEPENDS ${ROADWISE_WEB_SITE}/service-worker.js)
endfunction()
