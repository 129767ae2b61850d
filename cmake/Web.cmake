# The browser build (emcmake cmake ... -DRICOCHET_WEB_PREFIX=DIR): the libraries come from DIR,
# where scripts/web-libs.sh builds them from Debian's source packages; header-only libraries come
# from the machine's Debian packages. Defines the same targets the desktop build finds, so the
# rest of the build does not care which one it is.

set(RICOCHET_WEB_PREFIX "" CACHE PATH "Where scripts/web-libs.sh installed the web libraries")
if(NOT EXISTS "${RICOCHET_WEB_PREFIX}/lib/libSDL2.a"
   OR NOT EXISTS "${RICOCHET_WEB_PREFIX}/lib/libSDL2_mixer.a")
  message(FATAL_ERROR "RICOCHET_WEB_PREFIX (${RICOCHET_WEB_PREFIX}) has no web libraries: "
                      "run scripts/web-libs.sh and pass the folder it prints")
endif()
set(prefix "${RICOCHET_WEB_PREFIX}")

# Exceptions are caught (the level loader reports bad JSON through them).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# clang 14 takes the coroutine types from <experimental/coroutine> (platform/time/Coroutine.h) and
# says so at every routine; newer libraries have <coroutine> and need no such shim.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Only the header-only libraries' own folders, never the machine's whole include folder.
set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()

function(web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${arg_LIBS}")
endfunction()

web_library(nlohmann_json::nlohmann_json INCLUDES "${web_headers}")
web_library(glm::glm INCLUDES "${web_headers}")
# Debian's libstb holds the stb implementations; the web build compiles the two the engine uses.
set(stb_source "${CMAKE_BINARY_DIR}/web-stb.c")
file(WRITE "${stb_source}" "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
                           "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(ricochet_web_stb STATIC "${stb_source}")
target_include_directories(ricochet_web_stb SYSTEM PUBLIC "${web_headers}/stb")
web_library(PkgConfig::STB LIBS ricochet_web_stb)
web_library(PkgConfig::EPOXY)  # WebGL 2 needs no loader: GLES 3 headers and emscripten's GL
web_library(SQLite::SQLite3 INCLUDES "${prefix}/include" LIBS "${prefix}/lib/libsqlite3.a")
web_library(SDL2::SDL2 INCLUDES "${prefix}/include/SDL2" LIBS "${prefix}/lib/libSDL2.a")
web_library(SDL2_ttf::SDL2_ttf INCLUDES "${prefix}/include/SDL2"
            LIBS "${prefix}/lib/libSDL2_ttf.a;${prefix}/lib/libfreetype.a;SDL2::SDL2")
web_library(SDL2_mixer::SDL2_mixer INCLUDES "${prefix}/include/SDL2"
            LIBS "${prefix}/lib/libSDL2_mixer.a;SDL2::SDL2")
set(BULLET_INCLUDE_DIRS "${prefix}/include/bullet")
set(BULLET_LIBRARIES "${prefix}/lib/libBulletDynamics.a;${prefix}/lib/libBulletCollision.a;${prefix}/lib/libLinearMath.a")

# SDL's audio calls these two from its own JS, which no C symbol pulls in: without them the page
# stops at opening the audio device ("autoResumeAudioContext is not defined"). Emscripten's SDL2
# port asks for the same; web/audio.js gives the first. A file, as CMake's link line mangles a "$"
# in an option.
set(web_js_funcs "${CMAKE_BINARY_DIR}/web-js-funcs.json")
file(WRITE "${web_js_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(RICOCHET_WEB_LINK_OPTIONS
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,callMain
    # The renderer uses WebGL 2's core only; enabling every extension the browser offers took
    # 20 to 30 ms of the page's start.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_js_funcs}"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/audio.js")
