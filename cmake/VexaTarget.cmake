# Warnings are errors in our own code; sanitizers apply to every target of ours.
set(VEXA_SANITIZE_FLAGS "")
if(VEXA_SANITIZE STREQUAL "address")
  set(VEXA_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(VEXA_SANITIZE STREQUAL "thread")
  set(VEXA_SANITIZE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()

function(vexa_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror ${VEXA_SANITIZE_FLAGS})
  target_link_options(${target} PRIVATE ${VEXA_SANITIZE_FLAGS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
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
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VEXA_ASSETS=${PROJECT_SOURCE_DIR}/assets;VEXA_BUILD=${PROJECT_BINARY_DIR}")
endfunction()
