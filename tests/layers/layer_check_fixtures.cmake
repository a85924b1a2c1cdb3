# Runs scripts/layer_check.cmake on small trees that each break one rule of the floor plan,
# and on one that breaks none: each broken tree must fail with its message.
#   cmake -DSCRIPT=scripts/layer_check.cmake -DWORK=<scratch folder> -P layer_check_fixtures.cmake
set(errors)

# Writes the files of one tree: pairs of path and content.
function(write_tree root)
  file(REMOVE_RECURSE ${root})
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} path)
    list(GET args ${j} text)
    file(WRITE ${root}/${path} "${text}\n")
  endforeach()
endfunction()

# Checks the tree; `expect` is a text the failure must hold (cmake wraps its messages, so
# both are compared with their white space folded), or "" for a pass.
function(expect_check name expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/${name} -P ${SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " all "${out}${err}")
  string(REGEX REPLACE "[ \t\r\n]+" " " expect "${expect}")
  string(FIND "${all}" "${expect}" at)
  if(expect STREQUAL "")
    if(NOT rc EQUAL 0)
      set(errors "${errors}\n${name}: expected the check to pass, it failed:\n${all}" PARENT_SCOPE)
    endif()
  elseif(rc EQUAL 0)
    set(errors "${errors}\n${name}: expected the check to fail, it passed" PARENT_SCOPE)
  elseif(at EQUAL -1)
    set(errors "${errors}\n${name}: the failure does not say \"${expect}\":\n${all}" PARENT_SCOPE)
  endif()
endfunction()

# A tree that keeps every rule: downward includes, the bot at its seat, standard headers.
write_tree(${WORK}/clean
  "rules/Damage.h" "#pragma once\n#include \"platform/core/Math.h\""
  "enemies/Tank.cpp" "#include \"enemies/Tank.h\"\n#include \"rules/Damage.h\"\n#include <vector>"
  "airdefence/Gun.cpp" "#include <enemies/Tank.h>\n#include \"progression/Level.h\""
  "bot/Bot.cpp" "#include \"bot/BotSeat.h\"\n#include <platform/core/Math.h>\n#include <string>"
  "platform/physics/World.cpp" "#include <btBulletDynamicsCommon.h>\n#include <SDL.h>")
expect_check(clean "")

# Two game folders that include each other.
write_tree(${WORK}/loop
  "enemies/Patrol.cpp" "#include \"airdefence/Manager.h\""
  "airdefence/Hits.cpp" "#include \"enemies/Damage.h\"")
expect_check(loop "enemies/Patrol.cpp includes airdefence/Manager.h: enemies/ may include only the game folders below it")

# Two folders of one layer may not include each other either.
write_tree(${WORK}/sideways
  "player/Health.cpp" "#  include <airdefence/Warhead.h>")
expect_check(sideways "player/Health.cpp includes airdefence/Warhead.h: player/ may include only")

# The bot reaching round its seat with an angle-bracket include.
write_tree(${WORK}/bot_seat
  "bot/Bot.cpp" "#include \"bot/BotSeat.h\"\n#include <platform/core/World.h>")
expect_check(bot_seat "bot/Bot.cpp includes platform/core/World.h: the bot sees the game only through its seat")

# A Bullet header in a game folder (and an SQLite one in the game core).
write_tree(${WORK}/bullet
  "enemies/Tank.cpp" "#include <btBulletDynamicsCommon.h>"
  "rules/Saved.cpp" "#include \"sqlite3.h\"")
expect_check(bullet "enemies/Tank.cpp includes btBulletDynamicsCommon.h: only platform/ includes the headers of Bullet")
expect_check(bullet "rules/Saved.cpp includes sqlite3.h: only platform/")

# The engine layer including the game.
write_tree(${WORK}/platform_up
  "platform/core/World.cpp" "#include <rules/Cash.h>")
expect_check(platform_up "platform/core/World.cpp includes game code: rules/Cash.h")

if(errors)
  message(FATAL_ERROR "${errors}")
endif()
message(STATUS "layer check: every broken tree fails with its message, the clean one passes")
