# Fails unless HOST (a program) exports every symbol that MODULE (a loadable module) leaves
# undefined, other than those of versioned system libraries (name@VERSION) and weak references.
# Usage: cmake -DNM=nm -DMODULE=<module> -DHOST=<program> -P check_module_binds_to_host.cmake
cmake_minimum_required(VERSION 3.25)

function(dynamic_symbols file option out)
  execute_process(COMMAND ${NM} -D ${option} --format=posix ${file}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "${NM} failed on ${file}: ${error}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(names)
  foreach(line IN LISTS lines)
    # "name type [value size]"
    if(line MATCHES "^([^ @]+) ([A-Za-z])")
      list(APPEND names "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

dynamic_symbols(${MODULE} --undefined-only needed)
dynamic_symbols(${HOST} --defined-only exported)
list(TRANSFORM exported REPLACE ":[A-Za-z]$" "")

set(missing)
foreach(entry IN LISTS needed)
  string(REGEX REPLACE ":([A-Za-z])$" "" name "${entry}")
  if(entry MATCHES ":U$" AND NOT name IN_LIST exported)
    list(APPEND missing ${name})
  endif()
endforeach()

if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "${HOST} does not export what ${MODULE} needs:\n  ${text}")
endif()
message(STATUS "${HOST} exports every symbol ${MODULE} binds to")
