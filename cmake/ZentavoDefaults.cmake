# Compiler settings shared by every target of the project.

# Release keeps its assertions: the project's Release build is what CI tests.
# It optimises at -O2: -O3 costs a fifth more build time for nothing the
# benchmarks could see.
string(REGEX REPLACE "(^| )-O3( |$)" " -O2 " CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
string(REGEX REPLACE "(^| )-O3( |$)" " -O2 " CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
foreach(cfg RELEASE RELWITHDEBINFO)
  string(REGEX REPLACE "(^| )[-/]DNDEBUG( |$)" " " CMAKE_C_FLAGS_${cfg} "${CMAKE_C_FLAGS_${cfg}}")
  string(REGEX REPLACE "(^| )[-/]DNDEBUG( |$)" " " CMAKE_CXX_FLAGS_${cfg} "${CMAKE_CXX_FLAGS_${cfg}}")
endforeach()

add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The lock contracts of engine/base/annotated_mutex.h.
  add_compile_options(-Wthread-safety)
endif()
if(ZENTAVO_WERROR)
  add_compile_options(-Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports out-of-bounds copies inside libstdc++'s own string code
    # once it is inlined at -O2 and above (false positives that come and go with the
    # inlining): they stay warnings.
    add_compile_options(-Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=restrict)
  endif()
endif()

# lld links the test programs several times faster than the default linker
# (most of all the sanitizer builds' with their line tables); a toolchain
# without it links with its default.
option(ZENTAVO_LLD "Link with lld where the compiler can use it" ON)
if(ZENTAVO_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" ZENTAVO_HAVE_LLD)
  if(ZENTAVO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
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

# Precompiled headers of the libraries: with clang, parsing the standard
# library's headers (and Qt's) is most of a source's compile time at -O1, and
# loading them precompiled costs a fraction of it. GCC restores its whole
# precompiled header in every source, which costs about what parsing the few
# headers a source includes does: no gain there, so it stays off for GCC. The
# libraries without Qt share one header made once (their flags are the same);
# a library on Qt (-fPIC and Qt's definitions) or on pkg-config's flags makes
# its own. The test programs share one of their own (tests/CMakeLists.txt).
# The shared header and the libraries that use it are position-independent:
# a library that reaches Qt only through another one gets Qt's -fPIC all the
# same, and clang refuses a header made for position-independent executables
# there ("is pie differs in PCH file").
set(pch_default OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(pch_default ON)
endif()
option(ZENTAVO_PCH "Precompile the standard and Qt headers most sources include" ${pch_default})
set(ZENTAVO_PCH_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <filesystem> <fstream> <functional> <limits> <map>
  <memory> <mutex> <optional> <span> <stdexcept> <string> <string_view>
  <system_error> <thread> <utility> <vector>)
set(ZENTAVO_PCH_QT_HEADERS
  <QApplication> <QImage> <QKeyEvent> <QMouseEvent> <QPainter> <QString>
  <QTimer> <QWidget>)
if(ZENTAVO_PCH)
  set(anchor ${CMAKE_BINARY_DIR}/zt_std_pch_anchor.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// Compiles the libraries' shared precompiled header once.\n")
  endif()
  add_library(zt_std_pch OBJECT ${anchor})
  set_target_properties(zt_std_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_precompile_headers(zt_std_pch PRIVATE ${ZENTAVO_PCH_STD_HEADERS})
endif()

# Batches: a target's sources are compiled a few at a time, one translation
# unit per batch, so that the headers they share (Qt's, the standard
# library's, the project's) are parsed once per batch instead of once per
# file: that parsing is most of a source's compile time.
option(ZENTAVO_UNITY "Compile the sources of each target in batches" ON)
set(ZENTAVO_UNITY_BATCH 6 CACHE STRING "Sources per batch")
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)

# zt_unity(<target> <sources>...)
# Turns batches on for a target; the sources of ZT_UNITY_ALONE stay alone.
function(zt_unity target)
  if(NOT ZENTAVO_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZENTAVO_UNITY_BATCH})
  foreach(source IN LISTS ARGN)
    get_filename_component(full "${source}" ABSOLUTE)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${full}")
    if(relative IN_LIST ZT_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# zt_library(<name> FOLDER <folder> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One library target of a source folder. Its headers are reached as
# "<folder>/header.h" only by targets that link it: each library gets an include
# root of its own in the build tree that shows its folder and nothing else, so
# an include across a layer the link line does not allow fails the build. A
# sub-folder with a CMakeLists.txt of its own is another library (a sibling
# layer such as the Qt backend of platform/gl) and is not shown in this root.
function(zt_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_FOLDER)
    message(FATAL_ERROR "zt_library(${name}): FOLDER is required")
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  set(shown ${root}/${ARG_FOLDER})
  file(REMOVE_RECURSE ${shown})
  file(MAKE_DIRECTORY ${shown})
  set(source_folder ${PROJECT_SOURCE_DIR}/${ARG_FOLDER})
  # The listing is re-read when a file appears, so a new header is shown too.
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${source_folder} ${source_folder}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${source_folder}/${entry} AND EXISTS ${source_folder}/${entry}/CMakeLists.txt)
      continue()
    endif()
    file(CREATE_LINK ${source_folder}/${entry} ${shown}/${entry} SYMBOLIC)
  endforeach()
  add_library(${name} STATIC ${ARG_SOURCES})
  zt_unity(${name} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  if(ZENTAVO_PCH)
    set(qt ${ARG_PUBLIC_LIBS} ${ARG_PRIVATE_LIBS})
    list(FILTER qt INCLUDE REGEX "^Qt6::")
    # pkg-config's flags may define macros (SDL2's _REENTRANT) that a shared
    # header made without them does not serve.
    set(pkg ${ARG_PUBLIC_LIBS} ${ARG_PRIVATE_LIBS})
    list(FILTER pkg INCLUDE REGEX "^PkgConfig::")
    if(qt)
      target_precompile_headers(${name} PRIVATE ${ZENTAVO_PCH_STD_HEADERS} ${ZENTAVO_PCH_QT_HEADERS})
    elseif(pkg)
      target_precompile_headers(${name} PRIVATE ${ZENTAVO_PCH_STD_HEADERS})
    else()
      set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_precompile_headers(${name} REUSE_FROM zt_std_pch)
    endif()
  endif()
endfunction()
