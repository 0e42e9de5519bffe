# Holds what the export check takes for the skips that an export may have
# to the cases that show each rule: a run that skips what it should, and
# one for each way to skip otherwise, on a listing of made-up tests that
# need a checkout, root, both, a tool, or nothing.
#
# cmake -DFACTS=... -P export_skips_table.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/export_skips.cmake")

set(listing [[{"tests": [
  {"name": "Made.NeedsACheckout",
   "properties": [{"name": "LABELS", "value": ["documents", "needs-checkout"]}]},
  {"name": "Made.NeedsRoot",
   "properties": [{"name": "LABELS", "value": ["documents", "needs-root"]}]},
  {"name": "Made.NeedsBoth",
   "properties": [{"name": "LABELS", "value": ["documents", "needs-checkout", "needs-root"]}]},
  {"name": "Made.NeedsATool  # GetParam() = Case",
   "properties": [{"name": "LABELS", "value": ["documents", "needs-lintian"]}]},
  {"name": "Made.NeedsNothing", "properties": [{"name": "LABELS", "value": ["documents"]}]}
]}]])
set(checkout_skips "Made.NeedsACheckout (checkout): no checkout"
    "Made.NeedsBoth (checkout): no checkout")

set(failed "")
# expect(case root strict expected skip...): the skips, for a user who is
# root or not and a tree that is strict or not, give what matches
# expected, or nothing where it is empty.
function(expect case root strict expected)
  unexpected_export_skips("${listing}" "${ARGN}" ${root} ${strict} wrong)
  if(expected STREQUAL "" AND NOT wrong STREQUAL "")
    string(APPEND failed "\n  ${case}: taken for unexpected:${wrong}")
  elseif(NOT expected STREQUAL "" AND NOT wrong MATCHES "${expected}")
    string(APPEND failed "\n  ${case}: not found unexpected as ${expected}, but as \"${wrong}\"")
  endif()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

expect("what needs a checkout, as root" TRUE TRUE "" ${checkout_skips})
expect("what needs a checkout or root, for another user" FALSE TRUE ""
       "Made.NeedsACheckout (checkout): no checkout" "Made.NeedsBoth (root): not root"
       "Made.NeedsRoot (root): not root")
expect("a tool that the machine lacks, lenient" TRUE FALSE "" ${checkout_skips}
       "Made.NeedsATool (lintian): lintian is missing")
expect("a test that needs a checkout ran" TRUE TRUE
       "^\n  Made\\.NeedsACheckout needs checkout, its registration says, yet ran$"
       "Made.NeedsBoth (checkout): no checkout")
expect("a test that needs root ran for another user" FALSE TRUE
       "^\n  Made\\.NeedsRoot needs root, its registration says, yet ran$" ${checkout_skips})
expect("a skip for a checkout that the test does not need" TRUE TRUE
       "^\n  Made\\.NeedsNothing skipped for want of checkout, which it has here$"
       ${checkout_skips} "Made.NeedsNothing (checkout): no checkout")
expect("a skip for root, as root" TRUE TRUE
       "^\n  Made\\.NeedsRoot skipped for want of root, which it has here$"
       ${checkout_skips} "Made.NeedsRoot (root): not root")
expect("a tool that the machine lacks, strict" TRUE TRUE
       "^\n  Made\\.NeedsATool skipped for want of lintian, which a strict tree's machine has$"
       ${checkout_skips} "Made.NeedsATool (lintian): lintian is missing")
expect("a skip of no test" TRUE TRUE
       "^\n  Made\\.Gone \\(checkout\\): gone: a skip of no test of the tree$"
       ${checkout_skips} "Made.Gone (checkout): gone")
if(failed)
  message(FATAL_ERROR "The export check takes skips for what they are not:${failed}")
endif()
