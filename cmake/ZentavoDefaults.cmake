# Compiler settings shared by every target of the project.

# Release keeps its assertions: the project's Release build is what CI tests.
foreach(cfg RELEASE RELWITHDEBINFO)
  string(REGEX REPLACE "(^| )[-/]DNDEBUG( |$)" " " CMAKE_C_FLAGS_${cfg} "${CMAKE_C_FLAGS_${cfg}}")
  string(REGEX REPLACE "(^| )[-/]DNDEBUG( |$)" " " CMAKE_CXX_FLAGS_${cfg} "${CMAKE_CXX_FLAGS_${cfg}}")
endforeach()

add_compile_options(-Wall -Wextra)
if(ZENTAVO_WERROR)
  add_compile_options(-Werror)
endif()

if(ZENTAVO_SANITIZE)
  set(ZENTAVO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  if(ZENTAVO_FUZZ)
    # Coverage instrumentation for the fuzzers; linking with the fuzzer's
    # main happens only in the fuzz targets.
    list(APPEND ZENTAVO_SANITIZER_FLAGS -fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(${ZENTAVO_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZENTAVO_TSAN)
  if(ZENTAVO_SANITIZE)
    message(FATAL_ERROR "ZENTAVO_TSAN and ZENTAVO_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# zt_library(<name> FOLDER <folder> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One library target of a source folder. Its headers are reached as
# "<folder>/header.h" only by targets that link it: each library gets an include
# root of its own in the build tree that shows its folder and nothing else, so
# an include across a layer the link line does not allow fails the build.
function(zt_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_FOLDER)
    message(FATAL_ERROR "zt_library(${name}): FOLDER is required")
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${ARG_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${ARG_FOLDER} ${root}/${ARG_FOLDER} SYMBOLIC)
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()
