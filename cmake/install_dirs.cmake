# Where `cmake --install` puts things (GNUInstallDirs: lib/<multiarch> under /usr on Debian), and
# the loadable modules' folder as the program sees it from its own folder, so an installed tree
# works wherever its prefix is.
include(GNUInstallDirs)
set(OMBRIX_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/ombrix)
file(RELATIVE_PATH OMBRIX_MODULE_DIR_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${OMBRIX_MODULE_INSTALL_DIR})
