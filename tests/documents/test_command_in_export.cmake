# The README's test command, as a reader runs it in a source export made
# by git archive, where the README says that it passes and that only the
# tests that need a git checkout skip: run once, whole; run again and
# interrupted half way through its tests, when half of them have run to
# their end; then run once more, which must pass as the first did,
# whatever the runs before it left in the tree. The runs after the first
# run only what an export changes, through the test preset's label filter
# (TEST_LABELS): the tests that need a checkout, which skip there,
# and the release, which reads the commit's time and version as git
# archive wrote them; the rest reads no more of the tree than a checkout's
# run does. Most readers are not root,
# and as root the runs are another user's, in an export under /tmp that
# this user can reach: what root alone may do is what an export skips in
# any case, as each test that needs root needs a checkout too, and root's
# run of the tests in a checkout is CI's own. In an export itself, this
# test skips, as it needs a checkout to export.
#
# cmake -DFACTS=... -DWORK_DIR=... -P test_command_in_export.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/export_skips.cmake")
require(WORK_DIR)
tree_as_it_stands(commit)
file(TOUCH "${WORK_DIR}/outside")
root_user(root)
set(user "")
if(root)
  mktemp_outside(elsewhere /tmp/sample-export-XXXXXX)
  set(export "${elsewhere}/export")
  export_tree(${commit} "${export}")
  as_another_user("${elsewhere}" user)
else()
  set(export "${WORK_DIR}/export")
  export_tree(${commit} "${export}")
endif()

# shown(var): in var, what the run printed from its summary of the tests
# on, where it reached one, or else all of it.
function(shown var)
  string(REGEX MATCH "\n[0-9]+% tests passed.*$" summary "${out}")
  if(summary STREQUAL "")
    set(summary "${out}")
  endif()
  set(${var} "${summary}" PARENT_SCOPE)
endfunction()

readme_test_command_run("${export}" FALSE result --unset=TEST_LABELS ${user})
if(NOT result EQUAL 0)
  shown(summary)
  message(FATAL_ERROR "The README's test command fails in an export (${result}):${summary}")
endif()

# skip_record(var): in var, the skips that the last run recorded.
set(record "${export}/build-tests/Testing/Temporary/SkipReasons.log")
function(skip_record var)
  set(skips "")
  if(EXISTS "${record}")
    file(STRINGS "${record}" skips)
  endif()
  set(${var} "${skips}" PARENT_SCOPE)
endfunction()
# What skipped in an export is what needs a checkout, or root.
skip_record(skips)
tests_json("${export}/build-tests" json)
# The runs are never root's.
unexpected_export_skips("${json}" "${skips}" FALSE ${REQUIRE_ALL} wrong)
if(wrong)
  message(FATAL_ERROR "In an export, the README's test command skips other tests than those "
                      "that need a checkout, or root where the user is not root:${wrong}")
endif()

set(again "TEST_LABELS=^(needs-checkout|release)$" ${user})
readme_test_command_run("${export}" TRUE result ${again})
if(NOT result STREQUAL "interrupted")
  shown(summary)
  message(FATAL_ERROR "The README's test command, to be interrupted half way through its "
                      "tests, ended of itself (${result}):${summary}")
endif()
readme_test_command_run("${export}" FALSE result ${again})
if(NOT result EQUAL 0)
  shown(summary)
  message(FATAL_ERROR "The README's test command fails in an export where it ran before, "
                      "once to its end and once interrupted half way (${result}):${summary}")
endif()
skip_record(skips)
# The skips that the last run lists with their reasons are its own, each
# once, whatever the runs before it skipped.
string(REGEX MATCHALL "\n[ \t]*[0-9]+ - [^ \n]+ \\(Skipped\\)" skipped "${out}")
list(TRANSFORM skipped REPLACE "^[ \t\n]*[0-9]+ - ([^ \n]+).*$" "\\1")
list(SORT skipped)
list(TRANSFORM skips REPLACE "^([^ ]+) .*$" "\\1")
list(SORT skips)
if(NOT skips STREQUAL skipped)
  message(FATAL_ERROR "After two runs before it, the README's test command lists with their "
                      "reasons the skips ${skips}, where it skipped ${skipped}")
endif()
remove_listed("${WORK_DIR}/outside")
