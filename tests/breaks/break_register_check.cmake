# Checks every entry of the break register against the tree as it stands,
# in seconds, without applying it: each text that it changes occurs
# exactly once in its file, each alternative of its `Fails:` names a check
# of this tree, each target of its `Build:` is a target of this tree, and
# the configure presets that its `Preset:` and `Processor:` name exist,
# as the JSON of CMakePresets.json gives them, however it is laid out. It
# names each entry that is stale, and what it could not find. In an export,
# where git archive rewrote the files marked export-subst, it skips, once
# the rest holds, naming the changes of those that it could not look for.
#
# cmake -DFACTS=... -DWORK_DIR=... -P break_register_check.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/break_register.cmake")
require(WORK_DIR)

# The checks of this tree, as CTest lists them. A parameterized
# GoogleTest case shows its parameter after its name.
tests_json("${BUILD_DIR}" json)
check_names("${json}" checks)
tree_targets("${BUILD_DIR}" targets)
if(NOT "sample" IN_LIST targets)
  message(FATAL_ERROR "the targets of ${BUILD_DIR} were misread: ${targets}")
endif()
# The checks that only this native, plain tree registers, as they are the
# same in every tree: a clone configured as a cross, sanitized or fuzzing
# tree lacks them, and an entry that means something only there cannot
# fail through them.
set(one_tree_checks "")
json_items("${json}" test tests)
math(EXPR last_test "${test} - 1")
foreach(index RANGE ${last_test})
  set(one "{\"tests\": [${test_${index}}]}")
  test_property("${one}" 0 LABELS labels)
  if("same-in-every-tree" IN_LIST labels)
    string(JSON check GET "${one}" tests 0 name)
    list(APPEND one_tree_checks "${check}")
  endif()
endforeach()

# What only a strict tree registers, which the breaks tree's strict clones
# hold, and what only a preset's own tree registers and builds, which a
# tree configured elsewhere lacks, as the breaks tree's clones are
# configured through the presets that their entries name: an entry may
# name either, as their registrations record them in the facts of every
# tree.
set(stale "")
foreach(kind IN ITEMS CHECKS TARGETS)
  string(TOLOWER "${kind}" list)
  foreach(name IN LISTS STRICT_ONLY_${kind} PRESET_ONLY_${kind})
    if(NOT name IN_LIST ${list})
      list(APPEND ${list} "${name}")
    endif()
  endforeach()
endforeach()

# An export, which has no .git, holds what git archive wrote into the files
# that .gitattributes marks export-subst, not the text of the checkout that
# the entries change: there their changes of those files are not looked
# for, and the check ends as a skip that names them.
set(rewritten "")
if(NOT EXISTS "${SOURCE_DIR}/.git" AND EXISTS "${SOURCE_DIR}/.gitattributes")
  file(STRINGS "${SOURCE_DIR}/.gitattributes" attributes)
  foreach(line IN LISTS attributes)
    if(line MATCHES "^[ \t]*([^# \t][^ \t]*)[ \t](.*[ \t])?export-subst([ \t=]|$)")
      # The pattern as a regular expression: one without a slash matches a
      # name in any folder.
      set(glob "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "([][.+^$|()\\\\])" "\\\\\\1" regex "${glob}")
      string(REPLACE "*" "[^/]*" regex "${regex}")
      string(REPLACE "?" "[^/]" regex "${regex}")
      if(glob MATCHES "/")
        string(REGEX REPLACE "^/" "" regex "${regex}")
        list(APPEND rewritten "^${regex}$")
      else()
        list(APPEND rewritten "(^|/)${regex}$")
      endif()
    endif()
  endforeach()
endif()
set(unchecked "")

file(GLOB entries "${SOURCE_DIR}/tests/breaks/*")
set(count 0)
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  # The register's own scripts stand beside its entries.
  if(name STREQUAL "CMakeLists.txt" OR name MATCHES "\\.cmake$")
    continue()
  elseif(NOT name MATCHES "\\.break$")
    string(APPEND stale "\n  ${name}: not an entry (NAME.break), nor a script of the register "
           "(NAME.cmake)")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  break_entry_read("${entry}")
  # The changes of the files that the export rewrote go; the rest keep
  # their order.
  set(kept 0)
  math(EXPR last_change "${break_changes} - 1")
  foreach(index RANGE ${last_change})
    set(left_out FALSE)
    foreach(regex IN LISTS rewritten)
      if(break_file_${index} MATCHES "${regex}")
        set(left_out TRUE)
      endif()
    endforeach()
    if(left_out)
      list(APPEND unchecked "${name} (${break_file_${index}})")
    else()
      foreach(part IN ITEMS file find replace)
        set(break_${part}_${kept} "${break_${part}_${index}}")
      endforeach()
      math(EXPR kept "${kept} + 1")
    endif()
  endforeach()
  set(break_changes ${kept})
  if(kept GREATER 0)
    break_entry_apply("${entry}" "${SOURCE_DIR}" FALSE problems)
    string(APPEND stale "${problems}")
  endif()
  break_header_field(Fails fails)
  if(fails STREQUAL "")
    string(APPEND stale "\n  ${name}: no line \"Fails: REGEX\"")
  elseif(NOT fails STREQUAL "build")
    # Each alternative alone, so that a renamed check cannot drop out of
    # an entry while another alternative still names a check.
    break_fails_alternatives("${fails}" alternatives)
    foreach(alternative IN LISTS alternatives)
      set(named "${checks}")
      list(FILTER named INCLUDE REGEX "${alternative}")
      if(NOT named)
        string(APPEND stale "\n  ${name}: \"Fails: ${alternative}\" names no check of this tree")
      endif()
    endforeach()
  endif()
  break_header_field(Build build_targets)
  string(REGEX MATCHALL "[^ \t]+" build_targets "${build_targets}")
  foreach(target IN LISTS build_targets)
    if(NOT target IN_LIST targets)
      string(APPEND stale "\n  ${name}: \"Build: ${target}\" names no target of this tree")
    endif()
  endforeach()
  # The clone is configured through the preset, in the folder that the
  # preset itself gives (break_entry.cmake); a test or workflow preset of
  # that name would not do.
  break_header_field(Preset preset)
  if(NOT preset STREQUAL "")
    preset_folder("${SOURCE_DIR}" "${preset}" folder)
    if(folder STREQUAL "")
      string(APPEND stale "\n  ${name}: there is no configure preset ${preset} with a binaryDir "
             "of its own")
    endif()
  endif()
  break_header_field(Processor processor)
  if(NOT processor STREQUAL "")
    preset_field("${SOURCE_DIR}" configurePresets "test-${processor}" found name)
    if(NOT found STREQUAL "test-${processor}")
      string(APPEND stale "\n  ${name}: there is no configure preset test-${processor}")
    endif()
  endif()
  # A clone of another kind of tree than this one.
  set(other_kind "")
  if(NOT processor STREQUAL "")
    set(other_kind "test-${processor}")
  elseif(NOT preset STREQUAL "")
    foreach(setting IN ITEMS toolchainFile "cacheVariables;SAMPLE_SANITIZE"
                             "cacheVariables;SAMPLE_FUZZ")
      preset_setting("${SOURCE_DIR}" "${preset}" value ${setting})
      if(NOT value STREQUAL "" AND NOT value MATCHES "^(OFF|0|FALSE|NO)$")
        set(other_kind "${preset}")
      endif()
    endforeach()
  endif()
  if(NOT other_kind STREQUAL "" AND NOT fails MATCHES "^(build)?$")
    foreach(alternative IN LISTS alternatives)
      set(named "${checks}")
      list(FILTER named INCLUDE REGEX "${alternative}")
      set(there "")
      foreach(check IN LISTS named)
        if(NOT check IN_LIST one_tree_checks)
          list(APPEND there "${check}")
        endif()
      endforeach()
      if(named AND NOT there)
        string(APPEND stale "\n  ${name}: \"Fails: ${alternative}\" names only checks that are "
               "the same in every tree (SAME_IN_EVERY_TREE), which a ${other_kind} tree does "
               "not register")
      endif()
    endforeach()
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "tests/breaks holds no entry")
endif()
# An entry whose text to find was brought up to date to what replaces it
# changes nothing, and is named as such.
set(no_op "${WORK_DIR}/no-op.break")
file(WRITE "${no_op}" "Changes nothing.\nFails: ^Nothing$\n\nChange: sample.cpp\n"
     "int main(int argc, char *argv[])\nTo:\nint main(int argc, char *argv[])\n")
break_entry_read("${no_op}")
break_entry_apply("${no_op}" "${SOURCE_DIR}" FALSE problems)
if(NOT problems MATCHES "no-op.break: its changes leave every file as it was")
  string(APPEND stale "\n  (a made-up entry that changes nothing is not named as one: ${problems})")
endif()

if(NOT stale STREQUAL "")
  message(FATAL_ERROR "These entries of the break register are stale; bring them up to date "
                      "(CONTRIBUTING.md, The break register):${stale}")
endif()
if(NOT unchecked STREQUAL "")
  list(REMOVE_DUPLICATES unchecked)
  list(JOIN unchecked ", " unchecked)
  string(CONCAT why "${SOURCE_DIR} is an export, whose files marked export-subst git archive "
         "rewrote, so these changes of the entries cannot be looked for there: ${unchecked}")
  skip(checkout "${why}")
endif()
