# The installed olks finds the library beside it from any prefix, and its
# manual page is written from the built tool's help texts.
file(RELATIVE_PATH olks_libdir_from_bindir "/root/${CMAKE_INSTALL_BINDIR}" "/root/${CMAKE_INSTALL_LIBDIR}")
set_target_properties(olks PROPERTIES INSTALL_RPATH "$ORIGIN/${olks_libdir_from_bindir}")

if(NOT CMAKE_CROSSCOMPILING)
  set(olks_manpage ${PROJECT_BINARY_DIR}/docs/olks.1)
  add_custom_command(OUTPUT ${olks_manpage}
    COMMAND ${CMAKE_COMMAND} -DOLKS=$<TARGET_FILE:olks> -DOUTPUT=${olks_manpage}
            -DVERSION=${PROJECT_VERSION} -DDATE=${build_date} -P ${PROJECT_SOURCE_DIR}/docs/olks_manpage.cmake
    DEPENDS olks ${PROJECT_SOURCE_DIR}/docs/olks_manpage.cmake
    COMMENT "Writing the olks(1) manual page from the tool's help")
  add_custom_target(olks_manpage ALL DEPENDS ${olks_manpage})
  install(FILES ${olks_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
