# Shared compile settings and helpers for the project's targets.
# Each source folder is one library; its sources are the .cpp files in it.

# GCC 12 reports false -Wrestrict and -Wnull-dereference errors inside libstdc++ string and
# vector code at -O2 and above (GCC bugs 105329 and 105651), so those two stay off (clang,
# which builds the fuzz targets, has no -Wrestrict).
set(CUBEPAINT_WARNINGS
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
  -Woverloaded-virtual -Wdouble-promotion -Wformat=2
  -Wimplicit-fallthrough -Wmisleading-indentation $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

add_library(cubepaint_options INTERFACE)
target_compile_options(cubepaint_options INTERFACE ${CUBEPAINT_WARNINGS})
# Asserts stay on in every configuration, optimised ones included.
target_compile_options(cubepaint_options INTERFACE -UNDEBUG)
if(CUBEPAINT_SANITIZE)
  target_compile_options(cubepaint_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(cubepaint_options INTERFACE -fsanitize=address,undefined)
endif()
# libFuzzer builds (clang): everything is instrumented for coverage and checked by ASan and
# UBSan; only the fuzz targets themselves link libFuzzer's main (fuzz/CMakeLists.txt). The GCC
# builds hold the warnings gate; clang's own warnings (it also flags float-to-double
# promotion in braces) are reported but never stop a fuzz build.
if(CUBEPAINT_FUZZ)
  target_compile_options(cubepaint_options INTERFACE -Wno-error -Wno-double-promotion
    -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(cubepaint_options INTERFACE -fsanitize=address,undefined)
endif()

# cubepaint_library(NAME name DEPS targets... [SYSTEM_DEPS targets...] [EXCLUDE files...])
# Builds every .cpp in the current folder (not recursing, less the EXCLUDE'd file names) into
# a static library whose include root is src/, so headers are included as "engine/core/Node.h".
function(cubepaint_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;SYSTEM_DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(name ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endforeach()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS} PRIVATE cubepaint_options)
endfunction()

# cubepaint_test(NAME name DEPS targets...)
# One test executable for a test folder: every *Test.cpp in it, plus any
# fixture sources (*.cpp) beside them.
function(cubepaint_test)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${ARG_NAME} ${sources})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock cubepaint_options)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# Adds every listed sub-folder that exists; lets sibling folders be added
# independently without touching this list's owner.
function(cubepaint_add_folders)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
