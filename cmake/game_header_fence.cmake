# Compiler launcher of the game_header_fence target: instead of compiling a game source, runs
# its compile command as a preprocessor pass with -H, which lists every header the source
# reaches and who included it, and fails when
#   - a file of the project (a game file, or an engine header the game reaches) includes a
#     third-party header, or
#   - a game file includes a private engine header (src/engine/<module>/detail/).
# The preprocessed text goes to the object file, which is then emptied: nothing links it, the
# build only needs it to exist.
#
#   cmake -DFENCE_SOURCE_ROOT=<src> -DFENCE_THIRD_PARTY=<prefixes> -DFENCE_ALLOWED=<headers>
#         -P game_header_fence.cmake -- <compiler> <args...>
#
# FENCE_THIRD_PARTY: path prefixes of the fenced headers (folders end in a slash).
# FENCE_ALLOWED: third-party headers the project may include anyway (nlohmann/json_fwd.hpp).
# Both lists come joined by '|'.

cmake_minimum_required(VERSION 3.20)

foreach(list FENCE_THIRD_PARTY FENCE_ALLOWED)
    string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

set(command "")
set(object "")
set(after_dashes FALSE)
set(take_object FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    set(arg "${CMAKE_ARGV${i}}")
    if(NOT after_dashes)
        if(arg STREQUAL "--")
            set(after_dashes TRUE)
        endif()
        continue()
    endif()
    if(take_object)
        set(object "${arg}")
        set(take_object FALSE)
    elseif(arg STREQUAL "-o")
        set(take_object TRUE)
    endif()
    if(arg STREQUAL "-c")
        list(APPEND command "-E" "-H")
    else()
        list(APPEND command "${arg}")
    endif()
endforeach()
if(object STREQUAL "")
    message(FATAL_ERROR "game_header_fence: no -o in the compile command: ${command}")
endif()
# Compile commands end in the source.
list(GET command -1 source)

execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE tree)
if(NOT status EQUAL 0)
    file(REMOVE "${object}")
    message(FATAL_ERROR "game_header_fence: the preprocessor failed:\n${tree}")
endif()

set(root "${FENCE_SOURCE_ROOT}/")

function(starts_with text prefix out)
    string(FIND "${text}" "${prefix}" at)
    if(at EQUAL 0)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(is_fenced path out)
    set(${out} FALSE PARENT_SCOPE)
    if(path IN_LIST FENCE_ALLOWED)
        return()
    endif()
    foreach(prefix IN LISTS FENCE_THIRD_PARTY)
        starts_with("${path}" "${prefix}" match)
        if(match)
            set(${out} TRUE PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

# Walks the tree -H printed: one line per header opened, its depth in dots.
set(problems "")
set(reported "")      # "<includer>|<header>" pairs already in problems
set(fenced_seen "")   # fenced headers anything in the tree opened
set(project_files "${source}")
set(chain "${source}")  # chain[depth] is the file open at that depth
string(REPLACE "\n" ";" lines "${tree}")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(\\.+) (.+)$")
        continue()
    endif()
    string(LENGTH "${CMAKE_MATCH_1}" depth)
    set(path "${CMAKE_MATCH_2}")
    list(SUBLIST chain 0 ${depth} chain)
    list(GET chain -1 includer)
    list(APPEND chain "${path}")

    is_fenced("${path}" fenced)
    if(fenced)
        list(APPEND fenced_seen "${path}")
    endif()
    starts_with("${path}" "${root}" in_project)
    if(in_project)
        list(APPEND project_files "${path}")
    endif()
    starts_with("${includer}" "${root}" from_project)
    if(NOT from_project)
        continue()  # opened by a library's own header
    endif()
    starts_with("${includer}" "${root}game/" from_game)
    if(fenced OR
       (from_game AND path MATCHES "^${root}engine/[^/]+/detail/"))
        list(JOIN chain "\n      -> " shown)
        string(APPEND problems "  ${shown}\n")
        list(APPEND reported "${includer}|${path}")
    endif()
endforeach()

# -H shows a header only where it is first opened, so an include of a header that something
# earlier already brought in is not in the tree. The project's own include lines are read too.
list(REMOVE_DUPLICATES fenced_seen)
list(REMOVE_DUPLICATES project_files)
foreach(file IN LISTS project_files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(include IN LISTS includes)
        if(NOT include MATCHES "include[ \t]*[<\"]([^>\"]+)[>\"]")
            continue()
        endif()
        set(name "/${CMAKE_MATCH_1}")
        string(LENGTH "${name}" name_length)
        foreach(path IN LISTS fenced_seen)
            string(LENGTH "${path}" path_length)
            if(path_length LESS name_length)
                continue()
            endif()
            math(EXPR from "${path_length} - ${name_length}")
            string(SUBSTRING "${path}" ${from} -1 tail)
            if(tail STREQUAL name AND NOT "${file}|${path}" IN_LIST reported)
                string(APPEND problems "  ${file}\n      includes ${path}\n")
                list(APPEND reported "${file}|${path}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(NOT problems STREQUAL "")
    file(REMOVE "${object}")
    message(FATAL_ERROR
        "game code reaches a third-party or private engine header; game code goes through "
        "the engine's public headers:\n${problems}")
endif()
file(WRITE "${object}" "")
