# The test set-up of the Windows build: GoogleTest compiled for the target
# from the source that Debian's libgtest-dev ships, and every test
# executable run under wine in one wine prefix of the build folder, made
# once by the test fixture "wine_prefix".
set(VESMAR_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, built for the target")
if(NOT EXISTS ${VESMAR_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's source is missing at ${VESMAR_GTEST_SOURCE} (libgtest-dev)")
endif()
# The toolchain's C++ library has no threads; GoogleTest's port settings
# there (gtest-custom) give it what it builds on them.
include_directories(BEFORE ${CMAKE_CURRENT_SOURCE_DIR}/windows/gtest-custom)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VESMAR_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_sources(gtest PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/windows/gtest-custom/Notification.cpp)
# Its own code, not ours: its warnings are not our errors.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
# GoogleTest names its targets GTest::gtest and GTest::gtest_main itself.

# The files of each suite that test pieces of the Linux build only (the
# POSIX settings file and lock, the file writer's POSIX modes and owners,
# FIFOs and sparse files as pictures, links and locked folders in a picture
# folder);
# the settings over the Windows profile functions are tested in tests/win32.
set(VESMAR_LINUX_ONLY_TESTS
  base/FilesTest.cpp
  codecs/ReadInPiecesTest.cpp
  render/PictureFolderLinksTest.cpp
  settings/IniFileStoreTest.cpp
  settings/InstanceLockTest.cpp
  settings/SettingsSeedsTest.cpp
  settings/SettingsTest.cpp)

# wine shows the Linux root as drive Z:.
set(VESMAR_TESTS_ROOT "Z:${CMAKE_CURRENT_SOURCE_DIR}")

set(VESMAR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-run.sh)
set(VESMAR_CROSS_TEST_PROPERTIES
  FIXTURES_REQUIRED wine_prefix
  ENVIRONMENT "WINEPREFIX=${VESMAR_WINEPREFIX}"
  TIMEOUT 600)

add_test(NAME wine_prefix COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-prefix.sh)
add_test(NAME wine_prefix_done COMMAND wineserver -w)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix
                     ENVIRONMENT "WINEPREFIX=${VESMAR_WINEPREFIX}")
set_tests_properties(wine_prefix_done PROPERTIES FIXTURES_CLEANUP wine_prefix
                     ENVIRONMENT "WINEPREFIX=${VESMAR_WINEPREFIX}")
