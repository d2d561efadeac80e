# Compiler settings shared by every target, and the helpers that declare them.
set(CMAKE_AUTOMOC ON)

# Rebuilds after small changes are much faster through ccache, where it is installed.
find_program(KX_CCACHE ccache)
if(KX_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KX_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KX_CCACHE})
endif()

add_library(kx_options INTERFACE)
target_compile_options(kx_options INTERFACE -Wall -Wextra)
target_compile_definitions(kx_options INTERFACE
  QT_NO_KEYWORDS
  KX_VERSION_TEXT="${PROJECT_VERSION}")
if(KX_WERROR)
  target_compile_options(kx_options INTERFACE -Werror)
endif()
if(KX_SANITIZE)
  set(kx_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(kx_options INTERFACE ${kx_san})
  target_link_options(kx_options INTERFACE ${kx_san})
endif()
# ThreadSanitizer cannot share a process with AddressSanitizer; scripts/tsan.sh builds with it.
if(KX_TSAN AND KX_SANITIZE)
  message(FATAL_ERROR "KX_TSAN and KX_SANITIZE cannot both be on; use separate build folders")
endif()
if(KX_TSAN)
  set(kx_tsan -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(kx_options INTERFACE ${kx_tsan})
  target_link_options(kx_options INTERFACE ${kx_tsan})
endif()

# kx_add_library(NAME SOURCES ... LIBS ...): one static library per module folder.
#
# Each library has an include root of its own holding only its folder (a link to it, at the
# folder's path below src/), so "features/keys/x.h" is found only by code that links the
# library of features/keys: including a header of a library one does not link fails to compile.
function(kx_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC kx_options ${ARG_LIBS})
endfunction()

# The kx_ libraries and Qt modules a target links, directly or through other targets.
function(kx_link_closure target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    if(links)
      foreach(link IN LISTS links)
        if(link MATCHES "^(kx_|kelvaronix_|Qt6::(Gui|Widgets|Svg)$)")
          list(APPEND pending ${link})
        endif()
      endforeach()
    endif()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# kx_check_layers(BELOW_WIDGETS ... WIDGETS ... PROGRAM ...): the libraries of each layer in
# order, lowest first. Fails the configure step when a library below the widgets links Qt Gui
# or Widgets, or when any library links one listed after it (a header of a layer above).
function(kx_check_layers)
  cmake_parse_arguments(ARG "" "" "BELOW_WIDGETS;WIDGETS;PROGRAM" ${ARGN})
  set(order ${ARG_BELOW_WIDGETS} ${ARG_WIDGETS} ${ARG_PROGRAM})
  set(problems "")
  foreach(library IN LISTS order)
    if(NOT TARGET ${library})
      list(APPEND problems "${library} is listed but not defined")
      continue()
    endif()
    kx_link_closure(${library} closure)
    list(FIND order ${library} rank)
    foreach(linked IN LISTS closure)
      list(FIND order ${linked} linkedRank)
      if(linkedRank GREATER rank)
        list(APPEND problems "${library} links ${linked}, a library above it")
      endif()
      if(library IN_LIST ARG_BELOW_WIDGETS AND linked MATCHES "^Qt6::(Gui|Widgets|Svg)$")
        list(APPEND problems "${library} is below the widgets but links ${linked}")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Layering faults:\n  ${text}")
  endif()
endfunction()

# kx_add_test(NAME [GUI] SOURCES ... LIBS ...): one GoogleTest program, each case a ctest
# test. GUI tests get a QApplication; all run on the offscreen Qt platform and know where
# the shipped data (KX_SOURCE_DATA_DIR) and their own fixtures (KX_TEST_DATA_DIR) live.
function(kx_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    set(test_main kx_testmain_gui)
  else()
    set(test_main kx_testmain_core)
  endif()
  target_link_libraries(${name} PRIVATE kx_options ${test_main} ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    KX_SOURCE_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    KX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    # A test stuck in a modal window fails after five minutes instead of holding up the run.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
