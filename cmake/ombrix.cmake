# Shared build settings for Ombrix's own targets.

# A fuzz build instruments every target for libFuzzer's coverage and with ASan+UBSan, so the code
# under test reports what the fuzzer makes it do; only the fuzz targets link libFuzzer's main.
if(OMBRIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "OMBRIX_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  if(NOT OMBRIX_SANITIZE STREQUAL "" AND NOT OMBRIX_SANITIZE STREQUAL "address")
    message(FATAL_ERROR "OMBRIX_FUZZ builds with ASan+UBSan; it cannot combine with OMBRIX_SANITIZE=${OMBRIX_SANITIZE}")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(OMBRIX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(OMBRIX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT OMBRIX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "OMBRIX_SANITIZE must be empty, address or thread, not '${OMBRIX_SANITIZE}'")
endif()

# Warnings on our own code only (not on third-party headers). They are errors where we develop
# (scripts/test and CI turn OMBRIX_WERROR on); a packager's plain configure leaves it off, so a newer
# compiler's new warning does not stop a build.
option(OMBRIX_WERROR "Treat warnings in Ombrix's own code as errors" OFF)
# GCC 12 reports a false -Wrestrict inside std::string for "literal" + std::string&& when it
# optimises (its bug 105651); that form is common and correct, so the warning is off for GCC 12.
set(OMBRIX_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND OMBRIX_WARNINGS -Wno-restrict)
endif()
function(ombrix_defaults target)
  target_compile_options(${target} PRIVATE ${OMBRIX_WARNINGS} $<$<BOOL:${OMBRIX_WERROR}>:-Werror>)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A static library from every .cpp in the calling folder (no recursion): a folder is one library,
# so a new file of it needs no list to be edited.
function(ombrix_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${name}: no .cpp in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_library(${name} STATIC ${sources})
  ombrix_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# A GoogleTest executable from every .cpp in the calling folder, registered with ctest.
function(ombrix_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${name}: no .cpp in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_executable(${name} ${sources})
  ombrix_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OMBRIX_DISPLAY=headless;OMBRIX_AUDIO=tone;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
