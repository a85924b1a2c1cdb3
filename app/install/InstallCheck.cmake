# Installs the build into a fresh prefix and runs the installed game from another folder,
# with the build and source folders out of its reach: it must find its own content, and
# print nothing on the terminal but its own log lines.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
foreach(f bin/triform share/triform/content/project.json share/applications/triform.desktop
          share/icons/hicolor/scalable/apps/triform.svg)
  if(NOT EXISTS ${WORK}/prefix/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

if(IS_DIRECTORY ${BUILD}/nav AND NOT IS_DIRECTORY ${WORK}/prefix/share/triform/nav)
  message(FATAL_ERROR "the navigation meshes baked by the build were not installed")
endif()

set(game ${WORK}/prefix/bin/triform)
set(quiet env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u ALSOFT_DRIVERS -u TRIFORM_TEST_LOG)
execute_process(COMMAND ${quiet} ${game} --headless --frames 30 --data-dir ${WORK}/data
                WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "ran 30 frames")
  message(FATAL_ERROR "the installed game did not run (${rc}):\n${out}\n${err}")
endif()
if(NOT err MATCHES "content from ${WORK}/prefix/share/triform/content")
  message(FATAL_ERROR "the installed game did not play the installed content:\n${err}")
endif()
if(IS_DIRECTORY ${BUILD}/clips AND NOT err MATCHES "clips from ${WORK}/prefix/share/triform/clips/clips.bank")
  message(FATAL_ERROR "the installed game did not load the clips made by the build:\n${err}")
endif()

# Asked for a window and sound on a machine with neither: our own fallback lines only.
execute_process(COMMAND ${quiet} ${game} --frames 5 --data-dir ${WORK}/data
                WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed without a display (${rc}):\n${err}")
endif()
string(REPLACE ";" "," lines "${err}") # a CMake list splits at semicolons
string(REPLACE "\n" ";" lines "${lines}")
foreach(line ${lines})
  if(NOT line STREQUAL "" AND NOT line MATCHES "^\\[(debug|info|warning|error)\\] ")
    message(FATAL_ERROR "a library printed on the terminal: ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
