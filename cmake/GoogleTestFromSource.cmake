# GoogleTest built from the sources Debian ships (package googletest), for a build that cannot
# use the installed libraries (a cross build). Its own build defines GTest::gtest and
# GTest::gtest_main.
set(VEXA_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${VEXA_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${VEXA_GOOGLETEST_SOURCE} (package googletest)")
endif()
set(BUILD_SHARED_LIBS OFF)
set(INSTALL_GTEST OFF)
add_subdirectory(${VEXA_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
