# One static library per source folder, so that the folders' dependencies
# stay visible in the build and a broken file only breaks its own area.
#   vesmar_library(name dir [PUBLIC deps...] [PRIVATE deps...])
# PUBLIC lists what the folder's headers include, PRIVATE what only its
# sources include; a folder of headers only has no private side.
#
# Each library exposes its own folder's headers only, under their path from
# src/ ("core/pixels/Bitmap.h"): a folder of the build holds a link to that one
# folder, and is the library's include directory. A file sees the headers of
# its own library and of those it links, nothing else, so the core cannot
# include a back end's header, nor a back end another's.
function(vesmar_library_headers name dir)
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
  endif()
  set(${name}_include ${root} PARENT_SCOPE)
endfunction()

function(vesmar_library name dir)
  vesmar_library_headers(${name} ${dir})
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PUBLIC;PRIVATE")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vesmar_library(${name}): dependencies go after PUBLIC or PRIVATE")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${${name}_include})
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  else()
    if(arg_PRIVATE)
      message(FATAL_ERROR "vesmar_library(${name}): a folder of headers only has no PRIVATE dependencies")
    endif()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${${name}_include})
    target_link_libraries(${name} INTERFACE ${arg_PUBLIC})
  endif()
endfunction()

# Registers a GoogleTest executable with CTest. A cross-built suite runs as
# one test under the emulator (wine), with VESMAR_CROSS_TEST_PROPERTIES; a
# native one has each of its cases registered.
function(vesmar_register_tests name)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${VESMAR_CROSS_TEST_PROPERTIES})
  else()
    # Parameter values can be long structs: name cases by their index instead.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()

# One GoogleTest executable per test folder, registered with CTest. The files
# listed in VESMAR_LINUX_ONLY_TESTS (relative to tests/) are left out.
function(vesmar_test_folder name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(left_out IN LISTS VESMAR_LINUX_ONLY_TESTS)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${left_out})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE VESMAR_FIXTURES="${VESMAR_TESTS_ROOT}/fixtures")
  vesmar_register_tests(${name})
endfunction()
