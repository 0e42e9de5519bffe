# The one reader of CMakePresets.json, for the test scripts (through
# script_support.cmake) and for the registration, which reads it at
# configure time without the scripts' facts. Each function takes the
# source tree whose presets it reads, and reads them as JSON, however the
# file is laid out.

include_guard(GLOBAL)

# preset_names(source kind var): in var, the names of the presets of that
# kind (configurePresets, workflowPresets, ...) of source's
# CMakePresets.json, in its order; empty where it has none of that kind.
function(preset_names source kind var)
  file(READ "${source}/CMakePresets.json" presets)
  preset_names_in("${presets}" ${kind} names)
  set(${var} "${names}" PARENT_SCOPE)
endfunction()
# preset_names_in(presets kind var): preset_names() of the JSON presets.
# Each string(JSON) call parses the whole document again, so the names of
# a kind are read once for each text of the presets that the process sees,
# and kept under that text's digest: a file that changes in between is
# read anew.
function(preset_names_in presets kind var)
  string(MD5 digest "${presets}")
  set(kept sample_preset_names_${digest}_${kind})
  get_property(known GLOBAL PROPERTY ${kept} SET)
  if(known)
    get_property(names GLOBAL PROPERTY ${kept})
    set(${var} "${names}" PARENT_SCOPE)
    return()
  endif()
  set(names "")
  string(JSON count ERROR_VARIABLE none LENGTH "${presets}" ${kind})
  if(none STREQUAL "NOTFOUND" AND count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(p RANGE ${last})
      string(JSON name GET "${presets}" ${kind} ${p} name)
      list(APPEND names "${name}")
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY ${kept} "${names}")
  set(${var} "${names}" PARENT_SCOPE)
endfunction()

# preset_field(source kind preset var field...): in var, what the preset
# of that kind named preset gives at the path of fields, such as
# displayName, or execution and jobs, as the preset itself gives it
# (an object or an array as its JSON); "" where it gives none, or where
# there is no such preset.
function(preset_field source kind preset var)
  file(READ "${source}/CMakePresets.json" presets)
  preset_names_in("${presets}" ${kind} names)
  list(FIND names "${preset}" index)
  set(value "")
  if(index GREATER -1)
    string(JSON value ERROR_VARIABLE none GET "${presets}" ${kind} ${index} ${ARGN})
    if(NOT none STREQUAL "NOTFOUND")
      set(value "")
    endif()
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# preset_folder(source preset var): in var, the folder of the tree that
# the configure preset gives as its own binaryDir, as a path, with
# ${sourceDir} read as source; "" where it gives none.
function(preset_folder source preset var)
  preset_field("${source}" configurePresets "${preset}" folder binaryDir)
  string(REPLACE "\${sourceDir}" "${source}" folder "${folder}")
  set(${var} "${folder}" PARENT_SCOPE)
endfunction()

# preset_setting(source preset var field...): in var, what the configure
# preset of source's CMakePresets.json gives at the path of fields, such as
# toolchainFile, or cacheVariables and a name, as CMake takes it: from the
# preset itself, or else from the presets that it inherits, in their order
# and each with its own; a cache variable given as an object, its value;
# "" where none gives it.
function(preset_setting source preset var)
  file(READ "${source}/CMakePresets.json" presets)
  preset_setting_in("${presets}" "${preset}" value ${ARGN})
  set(${var} "${value}" PARENT_SCOPE)
endfunction()
# preset_setting_in(presets preset var field...): preset_setting() of the
# JSON presets, which it walks up through what each preset inherits.
function(preset_setting_in presets preset var)
  set(value "")
  preset_names_in("${presets}" configurePresets names)
  set(p -1)
  foreach(name IN LISTS names)
    math(EXPR p "${p} + 1")
    if(NOT name STREQUAL preset)
      continue()
    endif()
    string(JSON type ERROR_VARIABLE none TYPE "${presets}" configurePresets ${p} ${ARGN})
    if(none STREQUAL "NOTFOUND")
      if(type STREQUAL "OBJECT")
        string(JSON value GET "${presets}" configurePresets ${p} ${ARGN} value)
      else()
        string(JSON value GET "${presets}" configurePresets ${p} ${ARGN})
      endif()
      break()
    endif()
    string(JSON type ERROR_VARIABLE none TYPE "${presets}" configurePresets ${p} inherits)
    set(parents "")
    if(type STREQUAL "STRING")
      string(JSON parents GET "${presets}" configurePresets ${p} inherits)
    elseif(type STREQUAL "ARRAY")
      string(JSON parent_count LENGTH "${presets}" configurePresets ${p} inherits)
      math(EXPR last_parent "${parent_count} - 1")
      foreach(i RANGE ${last_parent})
        string(JSON parent GET "${presets}" configurePresets ${p} inherits ${i})
        list(APPEND parents "${parent}")
      endforeach()
    endif()
    foreach(parent IN LISTS parents)
      preset_setting_in("${presets}" "${parent}" value ${ARGN})
      if(NOT value STREQUAL "")
        break()
      endif()
    endforeach()
    break()
  endforeach()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()
