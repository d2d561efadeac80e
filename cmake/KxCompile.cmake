# Compiler settings shared by every target, and the helpers that declare them.
set(CMAKE_AUTOMOC ON)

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

# kx_add_library(NAME SOURCES ... LIBS ...): one static library per module folder.
function(kx_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC kx_options ${ARG_LIBS})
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
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
