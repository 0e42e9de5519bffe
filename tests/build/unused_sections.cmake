# Links the program's object again with the link command that the build
# recorded, less --gc-sections, and expects a static program that the build
# made to define fewer functions than that one: the link leaves out the
# sections that nothing uses, among them most of what the static C++
# library would bring. A dynamic program takes the libraries whole, and
# its own code is all used, so there the recorded link must carry
# --gc-sections, and no more is checked.
#
# cmake -DFACTS=... -DWORK_DIR=... -P unused_sections.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

recorded_link("${BUILD_DIR}" words)
set(keeping "${WORK_DIR}/sample-keeping-unused-sections")
# GCC's driver is given -Wl,--gc-sections, clang's -Xlinker --gc-sections.
string(REPLACE ";-Xlinker;--gc-sections;" ";-Wl,--gc-sections;" words ";${words};")
set(relink "")
set(output_next FALSE)
set(dropped FALSE)
foreach(word IN LISTS words)
  if(output_next)
    list(APPEND relink "${keeping}")
    set(output_next FALSE)
  elseif(word STREQUAL "-o")
    list(APPEND relink -o)
    set(output_next TRUE)
  elseif(word STREQUAL "-Wl,--gc-sections")
    set(dropped TRUE)
  elseif(NOT word STREQUAL "")
    list(APPEND relink "${word}")
  endif()
endforeach()
if(NOT dropped)
  list(JOIN words " " command)
  message(FATAL_ERROR "the recorded link of sample lacks -Wl,--gc-sections:\n${command}")
endif()
# functions(program var): in var, how many functions program defines.
function(functions program var)
  run("readelf" "${WORK_DIR}" "${READELF}" --wide --symbols "${program}")
  string(REGEX MATCHALL "\n *[0-9]+: [0-9a-f]+ +[0-9]+ FUNC +[A-Z]+ +[A-Z]+ +[0-9]+ " defined
         "${out}")
  list(LENGTH defined count)
  set(${var} ${count} PARENT_SCOPE)
endfunction()
if(STATIC)
  run("linking without --gc-sections" "${BUILD_DIR}" ${relink})
  functions("${PROGRAM}" shipped)
  functions("${keeping}" kept)
  if(shipped EQUAL 0 OR NOT shipped LESS kept)
    message(FATAL_ERROR "${PROGRAM} defines ${shipped} functions, and the same link without "
                        "--gc-sections ${kept}: the unused ones are not left out")
  endif()
endif()
