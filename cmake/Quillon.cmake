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
  set_property(GLOBAL APPEND PROPERTY QUILLON_LIBRARIES ${target})
endfunction()

# quillon_program(<target> <source> LIBRARIES <library>...): a program built from
# its source and the objects of the given libraries of ours, in that order, and
# linked with what those libraries link from outside.
function(quillon_program target source)
  cmake_parse_arguments(QP "" "" "LIBRARIES" ${ARGN})
  add_executable(${target} ${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  quillon_link_objects(${target} ${QP_LIBRARIES})
endfunction()

# quillon_link_objects(<target> <library>...): links <target> with the objects of
# the given libraries of ours, in that order, and with what they link from outside;
# <target> compiles with what the libraries pass on to their users, as if it
# linked them, and nothing of what they keep to themselves.
function(quillon_link_objects target)
  foreach(library ${ARGN})
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
    get_target_property(linked ${library} LINK_LIBRARIES)
    get_target_property(passed ${library} INTERFACE_LINK_LIBRARIES)
    foreach(item ${linked})
      if(item IN_LIST ARGN)
      elseif(item IN_LIST passed)
        target_link_libraries(${target} PRIVATE ${item})
      else()
        target_link_libraries(${target} PRIVATE $<LINK_ONLY:${item}>)
      endif()
    endforeach()
  endforeach()
endfunction()

# quillon_libraries_reached(<out> <item>...): the libraries of ours (those made by
# quillon_library or added to QUILLON_LIBRARIES) that the items are or link,
# directly or through each other, lowest layer first.
function(quillon_libraries_reached out)
  get_property(ours GLOBAL PROPERTY QUILLON_LIBRARIES)
  set(reached)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST ours)
      if(NOT item IN_LIST reached)
        list(APPEND reached ${item})
        get_target_property(linked ${item} LINK_LIBRARIES)
        if(linked)
          list(APPEND queue ${linked})
        endif()
      endif()
    endif()
  endwhile()
  set(ordered)
  foreach(library ${ours})
    if(library IN_LIST reached)
      list(APPEND ordered ${library})
    endif()
  endforeach()
  set(${out} ${ordered} PARENT_SCOPE)
endfunction()

# quillon_tests(<target> <folder>... [GUI] [SETTINGS]): one GoogleTest program from the
# test folders. GUI programs get a private X server per test process; SETTINGS programs
# reread the program's settings for every case.
function(quillon_tests target)
  cmake_parse_arguments(QT "GUI;SETTINGS" "" "LIBS" ${ARGN})
  set(sources)
  foreach(dir ${QT_UNPARSED_ARGUMENTS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(QT_SETTINGS)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/settings_reset.cpp)
  endif()
  add_executable(${target})
  set(qtest FALSE)
  if(Qt6::Test IN_LIST QT_LIBS)
    set(qtest TRUE)
    list(REMOVE_ITEM QT_LIBS Qt6::Test)
    quillon_link_qtest(${target})
  endif()
  # Linked from the objects of our libraries, as the program is: a test process
  # (there are hundreds) then starts without the loader relocating our libraries'
  # pointers, millions in the sanitizer build. Their objects come first, lowest
  # layer first, so that their global objects are built before the tests' own, as
  # the loader would build them.
  set(linked test_support ${QT_LIBS} GTest::gtest GTest::gmock)
  quillon_libraries_reached(ours ${linked})
  if(ours)
    list(REMOVE_ITEM linked ${ours})
  endif()
  quillon_link_objects(${target} ${ours})
  target_sources(${target} PRIVATE ${sources} ${QUILLON_TEST_MAIN})
  target_link_libraries(${target} PRIVATE ${linked})
  quillon_test_headers(${target} ${QT_GUI} ${qtest})
  if(QT_GUI)
    target_compile_definitions(${target} PRIVATE QUILLON_GUI_TESTS=1)
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/support/with-xvfb)
    quillon_test_suites(${target})
  else()
    # A process of these programs spends a second or more starting (the sanitizers
    # register their data of every check) against a few cases of a typical suite:
    # neighbouring suites share one.
    quillon_test_suites(${target} GROUP 16)
  endif()
endfunction()

# quillon_link_qtest(<target>): links Qt's test library without its definitions.
# They name the program's folders (for QFINDTESTDATA, unused here): a folder of the
# tree in the flags would keep every file of the program, and its precompiled
# header, from the compiler cache that another checkout of the same sources filled
# (tests find their files through test_support.h).
function(quillon_link_qtest target)
  target_link_libraries(${target} PRIVATE $<LINK_ONLY:Qt6::Test>)
  target_include_directories(${target} SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE QT_TESTLIB_LIB)
endfunction()

# quillon_test_headers(<target> <gui> <qtest>): the headers that nearly every file of a
# test program reads, precompiled once for the program. GoogleTest's and Qt's headers
# cost a test file more to read than its own code costs to compile (seconds each in
# the sanitizer build); a GUI program also takes the Qt widgets and, when it links
# Qt's test library, QTest.
set(QUILLON_TEST_HEADERS <gtest/gtest.h> <algorithm> <cmath> <functional> <memory>
  <random> <string> <vector>)
set(QUILLON_GUI_TEST_HEADERS <QApplication> <QImage> <QMainWindow> <QMenu> <QPushButton>
  <QScreen> <QTimer> <QWidget> <QWindow>)
function(quillon_test_headers target gui qtest)
  set(headers ${QUILLON_TEST_HEADERS})
  if(gui)
    list(APPEND headers ${QUILLON_GUI_TEST_HEADERS})
    if(qtest)
      list(APPEND headers <QTest>)
    endif()
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  quillon_cache_precompiled(${target})
endfunction()

# quillon_qt_headers(<target>): for a library most of whose files read Qt's widgets
# (a view, a tool, a window): those headers, precompiled once by the first such
# library and read from there by every file of each. Parsing them costs a file
# several seconds in the sanitizer build, reading them precompiled about one; so a
# library where few files read Qt (the kernel, the services, the model) is better
# without. Qt's keywords (emit, signals, slots, foreach) stay undefined, so that a
# file that never meant to read Qt keeps its own names of that spelling.
set(QUILLON_QT_HEADERS <QApplication> <QDialog> <QHBoxLayout> <QImage> <QLabel>
  <QMainWindow> <QMenu> <QPainter> <QPointer> <QPushButton> <QScreen> <QTimer>
  <QVBoxLayout> <QWidget> <QWindow> <algorithm> <cmath> <functional> <memory>
  <string> <vector>)
function(quillon_qt_headers target)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  # GCC takes a precompiled header only where the definitions it was made with are
  # made again, and a shared library defines <target>_EXPORTS (which no code of
  # ours reads): these libraries all define the same name instead.
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL QUILLON_QT_LIBRARY)
  # A file that reads no Qt would pay more to load the header than it costs to
  # compile: it goes without (it includes what it reads, so it builds either way).
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "\\.cpp$")
      quillon_reads_qt(reads ${source})
      if(NOT reads)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
  get_property(first GLOBAL PROPERTY QUILLON_QT_HEADERS_TARGET)
  if(first)
    target_precompile_headers(${target} REUSE_FROM ${first})
  else()
    target_precompile_headers(${target} PRIVATE ${QUILLON_QT_HEADERS})
    set_property(GLOBAL PROPERTY QUILLON_QT_HEADERS_TARGET ${target})
  endif()
  quillon_cache_precompiled(${target})
endfunction()

# quillon_reads_qt(<out> <file>): whether <file> includes a header of Qt, itself or
# through the headers of ours it includes (found from the top of the tree or beside
# it). Each file is read once a configuration.
function(quillon_reads_qt out file)
  get_property(known GLOBAL PROPERTY "QUILLON_READS_QT ${file}" SET)
  if(NOT known)
    # FALSE until known: an include cycle ends here.
    set_property(GLOBAL PROPERTY "QUILLON_READS_QT ${file}" FALSE)
    set(reads FALSE)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(dir ${file} DIRECTORY)
    foreach(line ${includes})
      if(line MATCHES "<Q[A-Za-z0-9_/]*>")
        set(reads TRUE)
      elseif(line MATCHES "\"([^\"]+)\"")
        foreach(candidate ${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1} ${dir}/${CMAKE_MATCH_1})
          if(EXISTS ${candidate})
            quillon_reads_qt(reads ${candidate})
            break()
          endif()
        endforeach()
      endif()
      if(reads)
        break()
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY "QUILLON_READS_QT ${file}" ${reads})
  endif()
  get_property(reads GLOBAL PROPERTY "QUILLON_READS_QT ${file}")
  set(${out} ${reads} PARENT_SCOPE)
endfunction()

# quillon_cache_precompiled(<target>): lets the compiler cache serve a target that
# uses a precompiled header. A precompiled header's bytes differ from one build to
# the next, so the cache keeps the header it made first and hands the same bytes to
# every later build (each worktree's included), whose files then hit as well. That
# needs ccache told that the header was just made (the mtime and ctime sloppiness)
# and that no definition of the files' own comes before it; GCC must name the
# header in its preprocessed output. No folder of the tree may be in the flags of
# such a target (tests/README.md), and the header being remade must not lie where
# the cache would take it for one that the compile reads (cmake/pch-compile).
function(quillon_cache_precompiled target)
  if(NOT CCACHE_PROGRAM)
    return()
  endif()
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
    "env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;CCACHE_INODECACHE=true;${CMAKE_SOURCE_DIR}/cmake/pch-compile;${CCACHE_PROGRAM}")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# quillon_test_suites(<target> [SUFFIX s] [FILTER f] [GROUP n] [ENVIRONMENT var=value...]):
# registers one CTest test per GoogleTest suite of the program (only the cases that
# match the filter, each name followed by the suffix), listed after every link; with
# GROUP, one test per run of neighbouring suites that holds n cases or more.
function(quillon_test_suites target)
  cmake_parse_arguments(QS "" "SUFFIX;FILTER;GROUP" "ENVIRONMENT" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}${QS_SUFFIX}_suites.cmake)
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator "")
  endif()
  string(REPLACE ";" "\\;" environment "${QS_ENVIRONMENT}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUT=${out}
      -D EMULATOR=${emulator} -D FILTER=${QS_FILTER} -D SUFFIX=${QS_SUFFIX} -D GROUP=${QS_GROUP}
      "-D ENVIRONMENT=${environment}" -D TIMEOUT=1500
      -P ${CMAKE_SOURCE_DIR}/cmake/DiscoverSuites.cmake
    BYPRODUCTS ${out} VERBATIM)
  # A changed listing script relinks the program, which lists its tests again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/DiscoverSuites.cmake)
  # CTest reads the list when it starts; before the first build there is none.
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}${QS_SUFFIX}_include.cmake)
  file(WRITE ${include}
    "if(EXISTS [==[${out}]==])\n  include([==[${out}]==])\n"
    "else()\n  add_test(${target}${QS_SUFFIX}_NOT_BUILT ${target}${QS_SUFFIX}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
