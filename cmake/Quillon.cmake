# quillon_library(<target> <folder>...): one shared library built from every source
# in the folders, so that adding a file needs no change here.
function(quillon_library target)
  set(sources)
  foreach(dir ${ARGN})
    file(GLOB dir_sources CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    return() # a deliverable whose first sources have not landed yet
  endif()
  add_library(${target} SHARED ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# quillon_tests(<target> <folder>... [GUI]): one GoogleTest program from the test folders.
# GUI programs get a private X server per test process.
function(quillon_tests target)
  cmake_parse_arguments(QT "GUI" "" "LIBS" ${ARGN})
  set(sources)
  foreach(dir ${QT_UNPARSED_ARGUMENTS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  add_executable(${target} ${sources} ${QUILLON_TEST_MAIN})
  target_link_libraries(${target} PRIVATE test_support ${QT_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    QUILLON_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  if(QT_GUI)
    target_compile_definitions(${target} PRIVATE QUILLON_GUI_TESTS=1)
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/support/with-xvfb)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
