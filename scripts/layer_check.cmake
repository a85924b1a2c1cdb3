# Fails when a file under platform/ includes a game folder.
file(GLOB_RECURSE files ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp)
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "#include *\"(progression|frontend|player|enemies|airdefence|ads|app)/")
  if(lines)
    message(FATAL_ERROR "${f} includes game code: ${lines}")
  endif()
endforeach()
