# Warning flags and sanitizers travel with this target; every target of ours links it.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE -Wall -Wextra -Wpedantic)
target_include_directories(project_options INTERFACE ${PROJECT_SOURCE_DIR})

if(FURNACE_SANITIZE)
  target_compile_options(project_options INTERFACE -fsanitize=${FURNACE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(project_options INTERFACE -fsanitize=${FURNACE_SANITIZE})
endif()

include(GoogleTest)

# tests_<label>: every test program of one label, so that a stage builds only what it runs.
function(furnace_label_target label target)
  if(NOT TARGET tests_${label})
    add_custom_target(tests_${label})
  endif()
  add_dependencies(tests_${label} ${target})
endfunction()

# furnace_add_test(<name> LABEL <unit|e2e|gui|stress> SOURCES ... LIBS ...)
function(furnace_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE project_options ${T_LIBS} test_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  furnace_label_target(${T_LABEL} ${name})
endfunction()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
