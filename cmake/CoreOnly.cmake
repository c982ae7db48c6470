# The rest of the build without Qt and libjpeg (VEXA_CORE_ONLY): the command-line client and the
# tests that need neither the window nor the image libraries nor the simulator.
if(EXISTS ${PROJECT_SOURCE_DIR}/cli/CMakeLists.txt)
  add_subdirectory(cli)
endif()
if(VEXA_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
