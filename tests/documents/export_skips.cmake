# unexpected_export_skips(json skips root strict var): in var, a line for
# each skip of a run in an export that is not what its registration leads
# one to expect, of the tests of CTest's listing json and the skip record
# skips (as a list, "NAME (NEED): why" each), for a user who is root or not
# and a tree that is strict or not; empty where all are as expected.
# Exactly the tests whose registration says that they need a checkout
# skip, each for want of one; for a user who is not root, so do those that
# need root, for want of it. What else skips is a tool that this machine
# lacks, which a strict tree's machine lacks none of.
function(unexpected_export_skips json skips root strict var)
  json_items("${json}" test tests)
  math(EXPR last "${test} - 1")
  set(wrong "")
  set(skipped_tests "")
  foreach(index RANGE ${last})
    # The test alone, which the look-ups below read (json_items()).
    set(one "{\"tests\": [${test_${index}}]}")
    string(JSON name GET "${one}" tests 0 name)
    string(REGEX REPLACE " .*" "" name "${name}")
    test_property("${one}" 0 LABELS labels)
    set(must "")
    if("needs-checkout" IN_LIST labels)
      list(APPEND must checkout)
    endif()
    if("needs-root" IN_LIST labels AND NOT root)
      list(APPEND must root)
    endif()
    set(need "")
    foreach(skip IN LISTS skips)
      string(FIND "${skip}" "${name} (" at)
      if(at EQUAL 0 AND skip MATCHES "^[^ ]+ \\(([^)]+)\\): ")
        set(need "${CMAKE_MATCH_1}")
        list(APPEND skipped_tests "${name}")
      endif()
    endforeach()
    list(JOIN must " and " must_said)
    if(NOT must STREQUAL "" AND need STREQUAL "")
      string(APPEND wrong "\n  ${name} needs ${must_said}, its registration says, yet ran")
    elseif(need MATCHES "^(checkout|root)$" AND NOT need IN_LIST must)
      string(APPEND wrong "\n  ${name} skipped for want of ${need}, which it has here")
    elseif(NOT need STREQUAL "" AND NOT need MATCHES "^(checkout|root)$" AND strict)
      string(APPEND wrong "\n  ${name} skipped for want of ${need}, which a strict tree's "
             "machine has")
    endif()
  endforeach()
  foreach(skip IN LISTS skips)
    string(REGEX REPLACE "^([^ ]+) .*$" "\\1" name "${skip}")
    if(NOT name IN_LIST skipped_tests)
      string(APPEND wrong "\n  ${skip}: a skip of no test of the tree")
    endif()
  endforeach()
  set(${var} "${wrong}" PARENT_SCOPE)
endfunction()
