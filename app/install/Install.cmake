# What `cmake --install` puts in place: the executable, the content it plays, navigation
# meshes and clips made at build time when there are any, a desktop entry and an icon. The game
# finds its content next to the executable or in <prefix>/share/triform, never through the
# folder it was built from.
include(GNUInstallDirs)
install(TARGETS triform RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Sanitizer builds keep the game in a shared library beside it.
get_target_property(app_kind app TYPE)
if(app_kind STREQUAL "SHARED_LIBRARY")
  install(TARGETS app LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set_target_properties(triform PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/triform/content)
install(DIRECTORY ${CMAKE_BINARY_DIR}/nav/ DESTINATION ${CMAKE_INSTALL_DATADIR}/triform/nav OPTIONAL)
install(DIRECTORY ${CMAKE_BINARY_DIR}/clips/ DESTINATION ${CMAKE_INSTALL_DATADIR}/triform/clips OPTIONAL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/triform.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/triform.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# A build folder plays the source tree's content through a link beside the executable.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/content)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content ${CMAKE_BINARY_DIR}/content SYMBOLIC)
endif()

if(TRIFORM_TESTS)
  add_test(NAME install_and_run_elsewhere
           COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_BINARY_DIR}/install-check
                   -P ${CMAKE_CURRENT_LIST_DIR}/InstallCheck.cmake)
  set_tests_properties(install_and_run_elsewhere PROPERTIES LABELS app TIMEOUT 300)
endif()
