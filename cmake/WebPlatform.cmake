# The browser build (emscripten): the game only, on WebAssembly and WebGL 2.
# CUBEPAINT_WEB_PREFIX names the libraries built for it (scripts/web-libs.sh); they are linked
# by path, because emscripten's -lSDL2 and the like would fetch its own ports. The header-only
# libraries (GLM, nlohmann/json) come from the machine's Debian packages.
if(NOT CUBEPAINT_WEB_PREFIX OR NOT EXISTS ${CUBEPAINT_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "CUBEPAINT_WEB_PREFIX must name the libraries made by scripts/web-libs.sh")
endif()
set(CUBEPAINT_TESTS OFF CACHE BOOL "" FORCE)
set(CUBEPAINT_BENCH OFF CACHE BOOL "" FORCE)
set(CUBEPAINT_FUZZ OFF CACHE BOOL "" FORCE)

set(web_lib ${CUBEPAINT_WEB_PREFIX}/lib)
set(web_include ${CUBEPAINT_WEB_PREFIX}/include)
# Only these two folders of /usr/include: the rest of it is the host's C library.
set(host_headers ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(dir glm nlohmann)
  if(NOT EXISTS ${host_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
  endif()
endforeach()

function(cubepaint_web_library name)
  cmake_parse_arguments(ARG "" "" "FILES;INCLUDES;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(paths "")
  foreach(file ${ARG_FILES})
    list(APPEND paths ${web_lib}/${file})
  endforeach()
  target_link_libraries(${name} INTERFACE ${paths} ${ARG_DEPS})
  target_include_directories(${name} SYSTEM INTERFACE ${web_include} ${ARG_INCLUDES})
endfunction()

cubepaint_web_library(web::headers INCLUDES ${host_headers} ${PROJECT_SOURCE_DIR}/web/include)
cubepaint_web_library(web::z FILES libz.a)
cubepaint_web_library(web::png FILES libpng16.a DEPS web::z)
cubepaint_web_library(web::freetype FILES libfreetype.a INCLUDES ${web_include}/freetype2 DEPS web::z)
cubepaint_web_library(web::gif FILES libgif.a)
cubepaint_web_library(web::vorbisfile FILES libvorbisfile.a libvorbis.a libogg.a)
cubepaint_web_library(web::SDL2 FILES libSDL2.a INCLUDES ${web_include}/SDL2)
cubepaint_web_library(web::SDL2_mixer FILES libSDL2_mixer.a DEPS web::SDL2 web::vorbisfile)

# The browser build is compiled by clang; its float-to-double promotions in braced
# initialisers are warned about where GCC, which holds that gate, is silent.
target_compile_options(cubepaint_options INTERFACE -Wno-double-promotion)
target_link_libraries(cubepaint_options INTERFACE web::headers)
