# Where an installed davirize lives, in the GNUInstallDirs layout with Debian's places for games:
# the program in <prefix>/games, its data files in <datadir>/games/davirize. The program is told
# the full data folder at build time, so it finds its files when started from any folder.
include(GNUInstallDirs)

set(DAVIRIZE_INSTALL_GAMESDIR games)
set(DAVIRIZE_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/games/davirize)
set(DAVIRIZE_INSTALL_FULL_GAMESDIR ${CMAKE_INSTALL_PREFIX}/${DAVIRIZE_INSTALL_GAMESDIR})
set(DAVIRIZE_INSTALL_FULL_GAMEDATADIR ${CMAKE_INSTALL_FULL_DATADIR}/games/davirize)
