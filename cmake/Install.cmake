# Install rules: headers, both shared libraries with their SONAME links, a
# CMake package (find_package(olkch CONFIG) -> olkch::olkch), olkch.pc and
# the license.
include(CMakePackageConfigHelpers)

set(OLKCH_LICENSE "MIT")

install(FILES ${PROJECT_SOURCE_DIR}/include/olkch.h ${PROJECT_SOURCE_DIR}/include/olkch.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/olkch DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.hpp")
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/olkch)

# olkch.hpp is C++20; a C program links the same target and is not affected.
target_compile_features(olkch INTERFACE cxx_std_20)
set_target_properties(olkch PROPERTIES OLKCH_LICENSE "${OLKCH_LICENSE}" EXPORT_PROPERTIES OLKCH_LICENSE)

# The core library is loaded beside olkch; its stand-in installs with it.
install(TARGETS olkch olkcore EXPORT olkchTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/olkch)
install(EXPORT olkchTargets NAMESPACE olkch:: DESTINATION ${config_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/olkchConfig.cmake.in
  ${PROJECT_BINARY_DIR}/olkchConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/olkchConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/olkchConfig.cmake ${PROJECT_BINARY_DIR}/olkchConfigVersion.cmake
        DESTINATION ${config_dir})

# The .pc file finds the prefix from its own place, so an install with
# `cmake --install --prefix DIR` needs no reconfiguration.
file(RELATIVE_PATH OLKCH_PC_PREFIX_FROM_PCDIR "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
string(REGEX REPLACE "/$" "" OLKCH_PC_PREFIX_FROM_PCDIR "${OLKCH_PC_PREFIX_FROM_PCDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/olkch.pc.in ${PROJECT_BINARY_DIR}/olkch.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/olkch.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
