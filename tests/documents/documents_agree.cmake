# Expects the documents, read as prose (a line break is white space), to
# name only what the tree holds, and the tree to say each thing once:
#   - the line length that .clang-format's own comment gives is its
#     ColumnLimit;
#   - the warning list stands in cmake/Warnings.cmake alone: no document,
#     module, preset or script of the build names one of its warnings (the
#     tests, which list what they expect, and the register aside);
#   - "strict" means no test may skip: no preset is named for it, and no
#     document speaks of strict presets;
#   - no document counts the processors, presets or workflows, which the
#     presets list;
#   - no build or test preset fixes a number of jobs, and each preset's
#     displayName, where it names a folder, names its tree's;
#   - in their prose, the documents name only settings and properties that
#     the build declares, only checks, labels and functions that the tree
#     has, only files that the tree holds, only the shipped key text and
#     the one other that they build with, and every apt-get that they
#     show installs or removes without a question and is said to need
#     root.
#
# cmake -DFACTS=... -DWORK_DIR=... -P documents_agree.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../harness/script_support.cmake")
require(WORK_DIR)

set(failed "")
file(READ "${SOURCE_DIR}/.clang-format" style)
if(NOT style MATCHES "\nColumnLimit: ([0-9]+)\n")
  message(FATAL_ERROR ".clang-format sets no ColumnLimit")
endif()
set(limit ${CMAKE_MATCH_1})
if(NOT style MATCHES "^#[^\n]*(\n#[^\n]*)* ${limit} columns")
  string(APPEND failed "\n  .clang-format's comment does not give its limit of ${limit} columns")
endif()

# The files of the source tree, as paths from its top: in a checkout, those
# that git tracks, so that a contributor's own files, ignored, are not read
# as the tree's; in an export, every file but the build folders'. Those
# and .git are not walked at all: the tests that run beside this one make
# and remove trees and objects there, and a folder that goes while a glob
# walks it ends the whole walk early, with the files that it has not
# reached yet left out.
find_program(GIT git)
if(EXISTS "${SOURCE_DIR}/.git" AND GIT)
  run("listing the tracked files" "${SOURCE_DIR}" "${GIT}" ls-files)
  string(REGEX REPLACE "\n$" "" source_files "${out}")
  string(REPLACE ";" "\\;" source_files "${source_files}")
  string(REPLACE "\n" ";" source_files "${source_files}")
else()
  file(GLOB top RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES true "${SOURCE_DIR}/*" "${SOURCE_DIR}/.*")
  set(source_files "")
  foreach(entry IN LISTS top)
    if(entry MATCHES "^(build.*|\\.git)$")
      continue()
    elseif(IS_DIRECTORY "${SOURCE_DIR}/${entry}")
      file(GLOB_RECURSE below RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${entry}/*")
      list(APPEND source_files ${below})
    else()
      list(APPEND source_files "${entry}")
    endif()
  endforeach()
endif()
if(NOT "sample.cpp" IN_LIST source_files OR NOT "cmake/Warnings.cmake" IN_LIST source_files)
  message(FATAL_ERROR "the files of ${SOURCE_DIR} were misread: ${source_files}")
endif()

file(READ "${SOURCE_DIR}/cmake/Warnings.cmake" warnings_module)
string(REGEX REPLACE "#[^\n]*" "" warnings_code "${warnings_module}")
string(REGEX MATCHALL "-W[a-z0-9=-]+" warnings "${warnings_code}")
if(warnings STREQUAL "")
  message(FATAL_ERROR "cmake/Warnings.cmake lists no warning that this script can read")
endif()
set(others ${source_files})
list(FILTER others INCLUDE REGEX
     "(\\.(md|in|cmake|json)|(^|/)CMakeLists\\.txt)$|^\\.ci/run$|^bench/|^fuzz/.*\\.cpp$|^sanitize/")
list(FILTER others EXCLUDE REGEX "^tests/")
list(REMOVE_ITEM others cmake/Warnings.cmake)
foreach(other IN LISTS others)
  file(READ "${SOURCE_DIR}/${other}" text)
  foreach(warning IN LISTS warnings)
    string(REGEX REPLACE "([+.])" "\\\\\\1" pattern "${warning}")
    if(text MATCHES "${pattern}([^a-z0-9=-]|$)")
      string(APPEND failed "\n  ${other} names ${warning}, which cmake/Warnings.cmake lists")
    endif()
  endforeach()
endforeach()

# The settings that the modules declare, with their defaults.
file(GLOB modules "${SOURCE_DIR}/cmake/*.cmake")
set(declared "")
foreach(module IN LISTS modules)
  file(READ "${module}" text)
  string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" text "${text}")
  string(REGEX MATCHALL "(sample_option|sample_dependent_option|option)\\((SAMPLE_[A-Z_]+)[ \n]+\"[^\"]*\"[ \n]+[A-Z0-9]+"
         options "${text}")
  foreach(option IN LISTS options)
    string(REGEX REPLACE "^[a-z_]+\\((SAMPLE_[A-Z_]+)[ \n]+\"[^\"]*\"[ \n]+([A-Z0-9]+)$" "\\1;\\2"
           pair "${option}")
    list(GET pair 0 setting)
    list(GET pair 1 default_${setting})
    list(APPEND declared ${setting})
  endforeach()
  string(REGEX MATCHALL "set\\((SAMPLE_[A-Z_]+)[ \n]+(\"[^\"]*\"|[^ \n\"]+)[ \n]+CACHE" sets "${text}")
  foreach(set IN LISTS sets)
    string(REGEX REPLACE "^set\\((SAMPLE_[A-Z_]+)[ \n]+\"?([^\"]*[^\" \n])\"?[ \n]+CACHE$" "\\1;\\2"
           pair "${set}")
    list(GET pair 0 setting)
    list(GET pair 1 default_${setting})
    list(APPEND declared ${setting})
  endforeach()
endforeach()
# The toolchain file's inputs have no default.
foreach(setting IN ITEMS SAMPLE_CROSS_TRIPLET SAMPLE_CROSS_PROCESSOR)
  list(APPEND declared ${setting})
  set(default_${setting} "(none)")
endforeach()
if(NOT "SAMPLE_STATIC" IN_LIST declared OR NOT "SAMPLE_FORTIFY_LEVEL" IN_LIST declared)
  message(FATAL_ERROR "the settings that cmake/ declares were misread: ${declared}")
endif()

preset_names("${SOURCE_DIR}" configurePresets configure_presets)

# Each preset's displayName, where it names a folder, names its tree's.
foreach(kind IN ITEMS configurePresets buildPresets testPresets)
  preset_names("${SOURCE_DIR}" ${kind} names_of_kind)
  foreach(preset_name IN LISTS names_of_kind)
    preset_field("${SOURCE_DIR}" ${kind} "${preset_name}" shown displayName)
    if(NOT shown MATCHES "(build[-a-z0-9]*(/[a-z ]+)?)/")
      continue()
    endif()
    set(named_folder "${CMAKE_MATCH_1}")
    set(configure_name "${preset_name}")
    if(NOT kind STREQUAL "configurePresets")
      preset_field("${SOURCE_DIR}" ${kind} "${preset_name}" configure_name configurePreset)
    endif()
    if(configure_name IN_LIST configure_presets)
      preset_folder("${SOURCE_DIR}" "${configure_name}" folder)
      string(REPLACE "${SOURCE_DIR}/" "" folder "${folder}")
      if(NOT folder STREQUAL named_folder)
        string(APPEND failed "\n  the preset ${preset_name} says \"${shown}\", but its tree is "
               "${folder}/")
      endif()
    endif()
  endforeach()
endforeach()

# No build or test preset fixes a number of jobs, which would win over the
# reader's own and the README's test command's.
foreach(kind IN ITEMS buildPresets testPresets)
  preset_names("${SOURCE_DIR}" ${kind} names_of_kind)
  foreach(preset_name IN LISTS names_of_kind)
    preset_field("${SOURCE_DIR}" ${kind} "${preset_name}" jobs jobs)
    preset_field("${SOURCE_DIR}" ${kind} "${preset_name}" execution_jobs execution jobs)
    if(NOT jobs STREQUAL "" OR NOT execution_jobs STREQUAL "")
      string(APPEND failed "\n  the preset ${preset_name} fixes a number of jobs")
    endif()
  endforeach()
endforeach()

# The documents' prose, a line break read as a space.
set(prose_documents README.md CONTRIBUTING.md DESIGN.md sample.1.in packaging/README.md.in)
set(prose "")
foreach(document IN LISTS prose_documents)
  file(READ "${SOURCE_DIR}/${document}" text)
  string(APPEND prose "${text}\n")
endforeach()
string(REGEX REPLACE "[ \n]+" " " prose "${prose}")
# Settings, and the properties that the modules publish to the tests.
file(GLOB all_modules "${SOURCE_DIR}/cmake/*.cmake")
set(properties "")
foreach(module IN LISTS all_modules)
  file(STRINGS "${module}" lines REGEX "set_target_properties\\(.* SAMPLE_[A-Z_]+ ")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "SAMPLE_[A-Z_]+" names "${line}")
    list(APPEND properties ${names})
  endforeach()
endforeach()
string(REGEX MATCHALL "SAMPLE_[A-Z0-9_]+" named_settings "${prose}")
list(REMOVE_DUPLICATES named_settings)
string(REGEX MATCHALL "-D(SAMPLE_[A-Z0-9_]+)=" given_settings "${prose}")
list(TRANSFORM given_settings REPLACE "^-D(.*)=$" "\\1")
foreach(name IN LISTS given_settings)
  if(NOT name IN_LIST declared)
    string(APPEND failed "\n  the documents give -D${name}, which is no setting of the build")
  endif()
endforeach()
foreach(name IN LISTS named_settings)
  if(NOT name IN_LIST declared AND NOT name IN_LIST properties)
    string(APPEND failed "\n  the documents name ${name}, which the build neither declares nor "
           "publishes")
  endif()
endforeach()
# Files: a path in backquotes from a folder of the tree, or a bare name
# with a source's extension, stands in the tree; placeholders aside.
string(REGEX MATCHALL "`[^` \n]+`" quoted "${prose}")
list(REMOVE_DUPLICATES quoted)
set(tracked_names "")
foreach(file IN LISTS source_files)
  get_filename_component(file_name "${file}" NAME)
  list(APPEND tracked_names "${file_name}")
endforeach()
foreach(token IN LISTS quoted)
  string(REGEX REPLACE "^`(.*)`$" "\\1" path "${token}")
  if(path MATCHES "[*<>]|NAME|ARCH|TRIPLET|\\.\\.\\.")
    continue()
  endif()
  if(path MATCHES "^(cmake|tests|packaging|bench|fuzz|sanitize|\\.ci)(/.*)?$")
    string(REGEX REPLACE "/$" "" path "${path}")
    if(NOT EXISTS "${SOURCE_DIR}/${path}")
      string(APPEND failed "\n  the documents name ${path}, which the tree does not hold")
    endif()
  elseif(path MATCHES "^[A-Za-z0-9_.-]+\\.(cmake|cpp|h|c|md|in|json|py|pl)$")
    if(NOT path IN_LIST tracked_names AND NOT EXISTS "${BUILD_DIR}/${path}")
      string(APPEND failed "\n  the documents name ${path}, which the tree does not hold")
    endif()
  endif()
endforeach()
# What a command in the prose shows of this tree's folder.
string(REGEX MATCHALL "`man build/[^`]+`" man_commands "${prose}")
foreach(command IN LISTS man_commands)
  string(REGEX REPLACE "^`man build/([^`]+)`$" "\\1" page "${command}")
  if(NOT EXISTS "${BUILD_DIR}/${page}")
    string(APPEND failed "\n  the documents show ${command}, but a tree holds no ${page}")
  endif()
endforeach()
# Key texts: the shipped one, and the one other that the examples build
# with (-DENCRYPTION_KEY=), whichever it is.
string(REPEAT "[0-9a-f]" 32 key_digits)
string(REGEX MATCHALL "-DENCRYPTION_KEY=${key_digits}" other_keys "${prose}")
list(TRANSFORM other_keys REPLACE "^-DENCRYPTION_KEY=" "")
list(REMOVE_DUPLICATES other_keys)
list(REMOVE_ITEM other_keys "${SHIPPED_KEY}")
list(LENGTH other_keys other_count)
if(other_count GREATER 1)
  string(APPEND failed "\n  the documents build with more than one other key: ${other_keys}")
endif()
string(REGEX MATCHALL "[^0-9a-f]${key_digits}[^0-9a-f]" keys "${prose}")
if(keys STREQUAL "")
  message(FATAL_ERROR "the documents give no key text; their prose was misread")
endif()
foreach(key IN LISTS keys)
  string(REGEX REPLACE "^.(.*).$" "\\1" key "${key}")
  if(NOT key STREQUAL SHIPPED_KEY AND NOT key IN_LIST other_keys)
    string(APPEND failed "\n  the documents give the key text ${key}, which is neither the "
           "shipped one nor the one that the examples build with")
  endif()
endforeach()

# The checks, labels and functions of the tree that the prose names: a
# check as `Group.Name` or `Group.*`, a label after "label", a function of
# the build or the scripts with an underscore in its name. Only a tree that
# registers every check can tell: this one, native and plain, where it is
# static and makes the package.
if(STATIC AND DEBIAN_PACKAGE)
  tests_json("${BUILD_DIR}" json)
  check_names("${json}" checks)
  # Checks that only a strict tree, or a preset's own, registers.
  list(APPEND checks ${STRICT_ONLY_CHECKS} ${PRESET_ONLY_CHECKS})
  json_items("${json}" test tests)
  math(EXPR last_test "${test} - 1")
  set(labels "")
  foreach(index RANGE ${last_test})
    test_property("{\"tests\": [${test_${index}}]}" 0 LABELS test_labels)
    list(APPEND labels ${test_labels})
  endforeach()
  string(REGEX MATCHALL "`[A-Z][A-Za-z]+\\.([A-Z][A-Za-z.]*|\\*)`" named_checks "${prose}")
  list(REMOVE_DUPLICATES named_checks)
  foreach(named IN LISTS named_checks)
    string(REGEX REPLACE "^`(.*)`$" "\\1" named "${named}")
    if(named MATCHES "NAME|ARCH|\\.\\.\\.")
      continue()
    endif()
    string(REGEX REPLACE "\\.\\*$" "" prefix "${named}")
    set(found FALSE)
    foreach(check IN LISTS checks)
      string(REGEX REPLACE "^[^/]*/" "" check "${check}")
      string(REGEX REPLACE "/.*$" "" check "${check}")
      if(check STREQUAL named OR check MATCHES "^${prefix}[./]")
        set(found TRUE)
        break()
      endif()
    endforeach()
    if(NOT found)
      string(APPEND failed "\n  the documents name the check ${named}, which the tree lacks")
    endif()
  endforeach()
  string(REGEX MATCHALL "label(led)? `[a-z-]+`" named_labels "${prose}")
  foreach(named IN LISTS named_labels)
    string(REGEX REPLACE "^.*`(.*)`$" "\\1" named "${named}")
    if(NOT named IN_LIST labels)
      string(APPEND failed "\n  the documents name the label ${named}, which no test carries")
    endif()
  endforeach()
  file(GLOB_RECURSE scripts "${SOURCE_DIR}/cmake/*.cmake" "${SOURCE_DIR}/tests/*.cmake")
  set(defined "")
  foreach(script IN LISTS scripts)
    file(STRINGS "${script}" definitions REGEX "^ *(function|macro)\\(")
    foreach(definition IN LISTS definitions)
      string(REGEX REPLACE "^ *(function|macro)\\(([A-Za-z0-9_]+).*$" "\\2" name "${definition}")
      list(APPEND defined "${name}")
    endforeach()
  endforeach()
  string(REGEX MATCHALL "`[a-z][a-z0-9]*(_[a-z0-9]+)+(\\(\\))?`" named_functions "${prose}")
  list(REMOVE_DUPLICATES named_functions)
  foreach(named IN LISTS named_functions)
    string(REGEX REPLACE "^`([a-z0-9_]+).*$" "\\1" named "${named}")
    if(NOT named IN_LIST defined)
      string(APPEND failed "\n  the documents name ${named}, which no module or script defines")
    endif()
  endforeach()
endif()

# Every apt-get that a document shows, as a reader pastes it: install or
# remove, without a question (-y), and said to need root. The READMEs of
# the archive and the package are read as their template holds them for
# every kind of tree, each line that a kind alone keeps without its mark
# (sample_from_template()).
foreach(document IN ITEMS README.md CONTRIBUTING.md DESIGN.md packaging/README.md.in)
  file(READ "${SOURCE_DIR}/${document}" text)
  string(REGEX REPLACE "\n\\[[-a-z=]+\\] ?" "\n" text "${text}")
  # In backquotes, or on a line of code of its own.
  string(REGEX MATCHALL "(`apt-get [^`]+`|\n *apt-get [^\n]+)" apt_gets "${text}")
  list(TRANSFORM apt_gets REPLACE "^(`|\n *)" "")
  list(TRANSFORM apt_gets REPLACE "[ \n]+" " ")
  list(TRANSFORM apt_gets REPLACE "`$" "")
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  foreach(apt_get IN LISTS apt_gets)
    if(NOT apt_get MATCHES "^apt-get (install|remove) -y ")
      string(APPEND failed "\n  ${document} shows \"${apt_get}\", not an install or remove with -y")
    endif()
  endforeach()
  if(NOT apt_gets STREQUAL "" AND NOT text MATCHES "root")
    string(APPEND failed "\n  ${document} shows apt-get without saying that it needs root")
  endif()
endforeach()

# The presets' words, read as text.
file(READ "${SOURCE_DIR}/CMakePresets.json" presets)
string(TOLOWER "${presets}" lower_presets)
if(lower_presets MATCHES "strict")
  string(APPEND failed "\n  CMakePresets.json uses \"strict\", which means only that no test may "
         "skip, and no preset sets that")
endif()
file(GLOB documents RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.md" "${SOURCE_DIR}/packaging/*.in"
     "${SOURCE_DIR}/sample.1.in")
foreach(document IN LISTS documents)
  file(READ "${SOURCE_DIR}/${document}" text)
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  string(TOLOWER "${text}" text)
  if(text MATCHES "strict presets?[^a-z]")
    string(APPEND failed "\n  ${document} speaks of strict presets")
  endif()
  if(text MATCHES "(one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|[0-9]+) (other |cross )?(processors|presets|architectures|workflows|cross)")
    string(APPEND failed "\n  ${document} counts what the presets list: \"${CMAKE_MATCH_0}\"")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "The documents disagree with the files:${failed}")
endif()
