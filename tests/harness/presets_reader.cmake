# Runs the presets reader (presets.cmake) on made-up presets whose names
# prefix each other in both orders, with chains of inherits, a cache
# variable given as an object, fields and a kind that they lack, and
# expects each function's answer: a name matches only itself, whichever
# comes first, a setting comes from the preset itself or else from
# what it inherits, in order, and a file rewritten between two calls is
# read as it then stands.
#
# cmake -DFACTS=... -DWORK_DIR=... -P presets_reader.cmake

include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
require(WORK_DIR)

set(source "${WORK_DIR}/made-up")
file(MAKE_DIRECTORY "${source}")
file(WRITE "${source}/CMakePresets.json" [=[
{
  "version": 6,
  "configurePresets": [
    {"name": "test-x", "hidden": true, "displayName": "Test X",
     "binaryDir": "${sourceDir}/build-test-x",
     "cacheVariables": {"KIND": "x", "ONLY_X": "yes"}},
    {"name": "test", "inherits": "base", "displayName": "Test",
     "binaryDir": "${sourceDir}/build-test",
     "cacheVariables": {"KIND": {"type": "STRING", "value": "plain"}}},
    {"name": "base", "toolchainFile": "base.cmake",
     "cacheVariables": {"BASE": "from-base", "KIND": "base"}},
    {"name": "release", "inherits": ["test", "other"],
     "cacheVariables": {"OWN": "r"}},
    {"name": "release-x", "inherits": ["other", "release"], "binaryDir": "out"},
    {"name": "other", "toolchainFile": "other.cmake",
     "cacheVariables": {"KIND": "other", "OTHER": "o"}}
  ],
  "testPresets": [
    {"name": "test-x", "configurePreset": "test-x", "execution": {"jobs": 5}},
    {"name": "test", "configurePreset": "test", "execution": {"jobs": 3}}
  ]
}
]=])
file(READ "${source}/CMakePresets.json" json)

set(failed "")
# expect(call got expected): call, as the failure names it, gave got.
function(expect call got expected)
  if(NOT got STREQUAL expected)
    string(APPEND failed "\n  ${call} gives \"${got}\", not \"${expected}\"")
    set(failed "${failed}" PARENT_SCOPE)
  endif()
endfunction()

preset_names("${source}" configurePresets names)
expect("preset_names(configurePresets)" "${names}" "test-x;test;base;release;release-x;other")
preset_names("${source}" testPresets names)
expect("preset_names(testPresets)" "${names}" "test-x;test")
preset_names("${source}" workflowPresets names)
expect("preset_names(workflowPresets), a kind that the presets lack" "${names}" "")

# Each row: the kind, the preset and the path of fields, then = and the
# answer of preset_field().
set(field_cases
    "configurePresets test displayName=Test"
    "configurePresets test-x displayName=Test X"
    "configurePresets release displayName="
    "configurePresets release-x binaryDir=out"
    "configurePresets missing displayName="
    "testPresets test execution jobs=3"
    "testPresets test-x execution jobs=5"
    "testPresets test configurePreset=test"
    "workflowPresets test name=")
foreach(case IN LISTS field_cases)
  string(REGEX REPLACE "^([^=]*)=(.*)$" "\\1;\\2" case "${case}")
  list(GET case 0 words)
  list(GET case 1 expected)
  string(REPLACE " " ";" words "${words}")
  list(POP_FRONT words kind preset)
  preset_field("${source}" ${kind} "${preset}" got ${words})
  list(JOIN words " " fields)
  expect("preset_field(${kind} ${preset} ${fields})" "${got}" "${expected}")
endforeach()
# A field that holds an object comes as its JSON.
preset_field("${source}" testPresets test got execution)
string(JSON same ERROR_VARIABLE error EQUAL "${got}" [[{"jobs": 3}]])
if(NOT same)
  string(APPEND failed "\n  preset_field(testPresets test execution) gives \"${got}\", not its "
         "object {\"jobs\": 3}")
endif()

foreach(case IN ITEMS "test=${source}/build-test" "test-x=${source}/build-test-x"
                      "release=" "release-x=out" "missing=")
  string(REGEX REPLACE "^([^=]*)=(.*)$" "\\1;\\2" case "${case}")
  list(GET case 0 preset)
  list(GET case 1 expected)
  preset_folder("${source}" "${preset}" got)
  expect("preset_folder(${preset})" "${got}" "${expected}")
endforeach()

# Each row: the preset and the path of fields, then = and the answer of
# preset_setting() and of preset_setting_in().
set(setting_cases
    "test cacheVariables KIND=plain"
    "test cacheVariables BASE=from-base"
    "test cacheVariables ONLY_X="
    "test-x cacheVariables KIND=x"
    "test toolchainFile=base.cmake"
    "release cacheVariables OWN=r"
    "release cacheVariables KIND=plain"
    "release cacheVariables OTHER=o"
    "release cacheVariables BASE=from-base"
    "release toolchainFile=base.cmake"
    "release-x cacheVariables KIND=other"
    "release-x cacheVariables OWN=r"
    "release-x cacheVariables BASE=from-base"
    "release-x toolchainFile=other.cmake"
    "release cacheVariables NOWHERE="
    "missing cacheVariables KIND=")
foreach(case IN LISTS setting_cases)
  string(REGEX REPLACE "^([^=]*)=(.*)$" "\\1;\\2" case "${case}")
  list(GET case 0 words)
  list(GET case 1 expected)
  string(REPLACE " " ";" words "${words}")
  list(POP_FRONT words preset)
  list(JOIN words " " fields)
  preset_setting("${source}" "${preset}" got ${words})
  expect("preset_setting(${preset} ${fields})" "${got}" "${expected}")
  preset_setting_in("${json}" "${preset}" got ${words})
  expect("preset_setting_in(${preset} ${fields})" "${got}" "${expected}")
endforeach()

# The names that the reader keeps for the process are those of the file
# as it stands at each call: a script that rewrites it reads the new one.
string(REPLACE "{\"name\": \"base\"" "{\"name\": \"renamed\"" renamed "${json}")
file(WRITE "${source}/CMakePresets.json" "${renamed}")
preset_names("${source}" configurePresets names)
expect("preset_names(configurePresets) of the rewritten presets" "${names}"
       "test-x;test;renamed;release;release-x;other")
preset_setting("${source}" release got cacheVariables BASE)
expect("preset_setting(release cacheVariables BASE) of the rewritten presets" "${got}" "")
preset_field("${source}" configurePresets renamed got toolchainFile)
expect("preset_field(configurePresets renamed toolchainFile) of the rewritten presets" "${got}"
       "base.cmake")

if(failed)
  message(FATAL_ERROR "The presets reader misreads made-up presets:${failed}")
endif()
