# Fails when an include crosses the floor plan (see the README's Layout). Run as
#   cmake -DROOT=<source tree> -P scripts/layer_check.cmake
# It reads every #include, quoted or in angle brackets, of platform/, the game folders, app/
# and bot/, and holds them to these rules:
#  - platform/ includes no game folder, nor app/ or bot/;
#  - the game folders stand in layers (top first, below): a game folder includes its own
#    headers and those of the layers below it, never a folder of its own layer or above, so
#    that no two of them can include each other in a loop;
#  - only platform/ includes the headers of Bullet, Recast/Detour, SDL, GL, OpenAL, ImGui
#    or SQLite;
#  - the bot includes only its own headers, the seat's view and key names, and maths (and
#    the standard library): it sees the game only through its seat.
if(NOT ROOT)
  message(FATAL_ERROR "layer_check: set ROOT to the source tree (cmake -DROOT=DIR -P layer_check.cmake)")
endif()

# Top first; folders in one entry share a layer and include nothing of each other.
set(game_layers "frontend" "player airdefence" "enemies" "progression" "ads" "rules")
set(game_folders)
set(layer_text)
set(index 0)
foreach(layer ${game_layers})
  string(REPLACE " " ";" members "${layer}")
  foreach(folder ${members})
    list(APPEND game_folders ${folder})
    set(layer_of_${folder} ${index})
  endforeach()
  string(REPLACE " " ", " shown "${layer}")
  if(layer_text)
    string(APPEND layer_text " > ")
  endif()
  string(APPEND layer_text "${shown}")
  math(EXPR index "${index} + 1")
endforeach()
string(REPLACE ";" "|" game_alt "${game_folders}")

set(third_party "btBullet[A-Za-z]*\\.h|(BulletCollision|BulletDynamics|BulletSoftBody|LinearMath|bullet)/.*|recastnavigation/.*|(Recast|Detour|DetourCrowd|DetourNavMesh[A-Za-z]*|DetourTileCache[A-Za-z]*)\\.h|SDL2?/.*|SDL[A-Za-z_0-9]*\\.h|(GL|GLES[0-9]*|EGL|KHR|glad|epoxy)/.*|glew\\.h|(AL|al)/.*|imgui[A-Za-z_0-9]*\\.h|imgui/.*|sqlite3(ext)?\\.h")
set(bot_allowed "bot/.*|platform/input/Key\\.h|platform/packages/observation/PlayerView\\.h|platform/core/Math\\.h|platform/ui/UiDrawItem\\.h|platform/ui/RectTransform\\.h")

set(failures)

# Every include of `file` as a list of headers, quoted and angle-bracket alike.
function(includes_of file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(headers)
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]+)[\">].*" "\\1" header "${line}")
    list(APPEND headers "${header}")
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

macro(fail text)
  list(APPEND failures "${text}")
endmacro()

function(sources_of dir out)
  file(GLOB_RECURSE found ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.hpp ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.cc)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

sources_of(platform files)
foreach(f ${files})
  includes_of(${f} headers)
  foreach(h ${headers})
    if(h MATCHES "^(${game_alt}|app|bot)/")
      fail("${f} includes game code: ${h}")
    endif()
  endforeach()
endforeach()

foreach(folder ${game_folders} app bot)
  sources_of(${folder} files)
  foreach(f ${files})
    includes_of(${f} headers)
    foreach(h ${headers})
      if(h MATCHES "^(${third_party})$")
        fail("${f} includes ${h}: only platform/ includes the headers of Bullet, Recast/Detour, SDL, GL, OpenAL, ImGui and SQLite")
      elseif(folder STREQUAL "bot")
        # Standard headers have no folder and no extension; anything else must be allowed.
        if(NOT h MATCHES "^(${bot_allowed})$" AND (h MATCHES "[/.]"))
          fail("${f} includes ${h}: the bot sees the game only through its seat (bot/BotSeat.h)")
        endif()
      elseif(NOT folder STREQUAL "app" AND h MATCHES "^(${game_alt})/")
        string(REGEX REPLACE "/.*" "" target "${h}")
        if(NOT target STREQUAL folder AND NOT layer_of_${target} GREATER layer_of_${folder})
          fail("${f} includes ${h}: ${folder}/ may include only the game folders below it (${layer_text}), or the two could include each other in a loop")
        endif()
      elseif(NOT folder STREQUAL "app" AND h MATCHES "^(app|bot)/")
        fail("${f} includes ${h}: the game does not include the composition root or the bot")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  string(REPLACE ";" "\n" text "${failures}")
  message(FATAL_ERROR "layer check failed:\n${text}")
endif()
