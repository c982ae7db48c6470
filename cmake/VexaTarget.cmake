# Warnings are errors in our own code; sanitizers apply to every target of ours.
set(VEXA_SANITIZE_FLAGS "")
if(VEXA_SANITIZE STREQUAL "address")
  set(VEXA_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(VEXA_SANITIZE STREQUAL "fuzzer")
  # Coverage for libFuzzer (clang) with the address and undefined sanitizers.
  set(VEXA_SANITIZE_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
elseif(VEXA_SANITIZE STREQUAL "thread")
  set(VEXA_SANITIZE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()

# The sanitizers' instrumentation makes GCC 12 see uninitialised values inside the standard
# library's own headers (std::regex, std::function); those false findings are not errors.
if(VEXA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND VEXA_SANITIZE_FLAGS -Wno-maybe-uninitialized)
endif()

# GCC 12 at -O3 (Release) reports false overflows and overlaps inside the standard library's
# own headers (std::vector, std::string); they stay warnings there, everything else an error.
set(VEXA_WARNING_FLAGS -Wall -Wextra -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND CMAKE_BUILD_TYPE STREQUAL "Release")
  list(APPEND VEXA_WARNING_FLAGS -Wno-error=restrict -Wno-error=stringop-overflow
       -Wno-error=array-bounds -Wno-error=stringop-overread)
endif()

function(vexa_target_options target)
  target_compile_options(${target} PRIVATE ${VEXA_WARNING_FLAGS} ${VEXA_SANITIZE_FLAGS})
  target_link_options(${target} PRIVATE ${VEXA_SANITIZE_FLAGS})
  if(NOT VEXA_CORE_ONLY)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# vexa_library(NAME SOURCES... LINKS ...)
function(vexa_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  vexa_target_options(${name})
endfunction()

# vexa_test(NAME SOURCES... LINKS ...): one GoogleTest program, its cases listed in CTest.
function(vexa_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main)
  vexa_target_options(${name})
  if(WIN32)
    vexa_windows_manifest(${name}) # the programs' code page
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# The sources of one module folder: every .cpp in it, those of the other platform left out.
function(vexa_module_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "Posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "Win32\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# One test program per *_test.cpp of the calling tests folder, named <folder>_<file>; those of
# the other platform (*_posix_test.cpp, *_win32_test.cpp) left out. ONLY <stem>... limits them
# to those files.
function(vexa_tests_of_folder)
  cmake_parse_arguments(ARG "" "" "LINKS;EXTRA;ONLY" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(WIN32)
    list(FILTER tests EXCLUDE REGEX "_posix_test\\.cpp$")
  else()
    list(FILTER tests EXCLUDE REGEX "_win32_test\\.cpp$")
  endif()
  if(ARG_ONLY)
    list(JOIN ARG_ONLY "|" stems)
    list(FILTER tests INCLUDE REGEX "/(${stems})\\.cpp$")
  endif()
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    vexa_test(${folder}_${stem} SOURCES ${test} ${ARG_EXTRA} LINKS ${ARG_LINKS})
  endforeach()
endfunction()
