# Runs a hosted fuzz target over a few inputs with the dynamic loader's file log on and
# fails unless the plug-in module's link map was generated exactly once: the fuzzer reads
# the coverage counters of a module for the whole run, so the module must stay mapped.
# Called as: cmake -DTARGET=<fuzz target> -DMODULE=<module's shared object> -P LinkMapsOnce.cmake
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files ${TARGET} -seed=1 -runs=20
    RESULT_VARIABLE result
    OUTPUT_VARIABLE hostingMessages # kept out of the test's output
    ERROR_VARIABLE log)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} failed (${result}):\n${log}")
endif()

set(mark "file=${MODULE} [0];  generating link map")
set(count 0)
string(FIND "${log}" "${mark}" at)
while(NOT at EQUAL -1)
    math(EXPR count "${count} + 1")
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${log}" ${at} -1 log)
    string(FIND "${log}" "${mark}" at)
endwhile()
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${MODULE} was mapped ${count} times during one run of ${TARGET}")
endif()
message(STATUS "${MODULE} mapped once")
