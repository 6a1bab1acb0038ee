# Runs the game binary headless over asset folders with damaged files, as a player with a broken
# install would: each run must end with exit code 0, name the damaged files in its log and, in
# sanitizer builds, report nothing.
#   starpop --headless --frames 300 --assets <damaged folder> --data <folder> [--level N]
# Called with -DSTARPOP=<binary> -DASSETS=<generated asset folder> -DWORK_DIR=<scratch folder>.
# A cross build adds -DEMULATOR=<the program that runs its binaries>.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# A folder of links to every generated asset.
function(make_root root)
  file(GLOB_RECURSE files RELATIVE "${ASSETS}" "${ASSETS}/*")
  foreach(rel ${files})
    get_filename_component(dir "${root}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(CREATE_LINK "${ASSETS}/${rel}" "${root}/${rel}" SYMBOLIC)
  endforeach()
endfunction()

# how: removed, half (the first half of the bytes), noise (text that is no format at all),
# or any other text, written as the file.
function(damage root rel how)
  file(REMOVE "${root}/${rel}")
  if(how STREQUAL "removed")
    return()
  elseif(how STREQUAL "half")
    file(SIZE "${ASSETS}/${rel}" size)
    math(EXPR half "${size} / 2")
    execute_process(COMMAND head -c ${half} "${ASSETS}/${rel}" OUTPUT_FILE "${root}/${rel}"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot cut ${rel}")
    endif()
  elseif(how STREQUAL "noise")
    string(REPEAT "\x01@#~~]]}}{{<<&&%%!ZQ" 400 noise)
    file(WRITE "${root}/${rel}" "${noise}")
  else()
    file(WRITE "${root}/${rel}" "${how}")
  endif()
endfunction()

function(run_damaged name level)
  set(root "${WORK_DIR}/${name}/assets")
  set(args --headless --frames 300 --seed 3 --assets "${root}" --data "${WORK_DIR}/${name}/data")
  if(level GREATER 0)
    list(APPEND args --level ${level})
  endif()
  execute_process(COMMAND ${EMULATOR} "${STARPOP}" ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: starpop exited with ${rc}\n${out}\n${err}")
  endif()
  if(err MATCHES "AddressSanitizer|LeakSanitizer|runtime error:")
    message(FATAL_ERROR "${name}: the sanitizers reported a fault\n${err}")
  endif()
  foreach(expected ${ARGN})
    string(FIND "${err}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: no log line names ${expected}\n${err}")
    endif()
  endforeach()
endfunction()

# The main page over broken sheets, animations, fonts and music.
set(root "${WORK_DIR}/sheets/assets")
make_root("${root}")
damage("${root}" "animations/Bubbles.png" half)
damage("${root}" "animations/animations.plist" removed)
damage("${root}" "Panel/Panels.plist" noise)
damage("${root}" "Panel/newFont/score.fnt" noise)
damage("${root}" "GameSounds/bgmusic.ogg" noise)
run_damaged(sheets 0 "Bubbles.png" "animations.plist" "Panels.plist" "bgmusic.ogg")

# Straight into level 1, whose file is broken: the main page instead.
set(root "${WORK_DIR}/level/assets")
make_root("${root}")
damage("${root}" "levelData/levelData1.json" half)
damage("${root}" "Cat/cat.json" noise)
damage("${root}" "portal.json" half)
run_damaged(level 1 "levelData1.json")

# A free-the-kitty level with kitty cages, played with a broken cat rig, kitty atlas, body file, particles and
# fonts.
set(root "${WORK_DIR}/rig/assets")
make_root("${root}")
damage("${root}" "Cat/cat.json" half)
damage("${root}" "Chotacat/cat-chota.atlas" noise)
damage("${root}" "portal.json" "{\"rigidBodies\": [{\"name\": \"portalbody\", \"origin\": {\"x\": 0, \"y\": 0}, \"polygons\": [[{\"x\": 1, \"y\": 1}, {\"x\": 1, \"y\": 1}, {\"x\": 1, \"y\": 1}]]}]}")
damage("${root}" "animations/portalparticle.plist" half)
damage("${root}" "Panel/newFont/panelscore.fnt" removed)
damage("${root}" "Panel/newFont/score.png" noise)
run_damaged(rig 11 "cat.json" "cat-chota.atlas" "portal.json" "portalparticle.plist"
            "panelscore.fnt" "score.png")

# Nothing damaged, but the asset folder given relative to the current folder, as a player types
# it: full paths the engine hands back (a skeleton's atlas) must still be found.
make_root("${WORK_DIR}/relative/assets")
execute_process(COMMAND ${EMULATOR} "${STARPOP}" --headless --frames 120 --level 11 --assets assets --data data
                WORKING_DIRECTORY "${WORK_DIR}/relative"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR err MATCHES "not found|damaged|AddressSanitizer|LeakSanitizer|runtime error:")
  message(FATAL_ERROR "a relative asset folder: exit code ${rc}\n${err}")
endif()
