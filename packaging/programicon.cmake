# The program's icon: drawn once as SVG, rendered to the PNG sizes the desktops use. The
# window and the tray take the PNGs from the program's resources; the package installs the
# same files into the hicolor theme.
set(ORVALIS_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/orvalis.svg)
# Cached, so that the package's install rules see them too.
set(ORVALIS_ICON_SIZES 16 22 24 32 48 64 128 256 CACHE INTERNAL "")
set(ORVALIS_ICON_DIR ${CMAKE_BINARY_DIR}/icons CACHE INTERNAL "")
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ORVALIS_ICON_PNGS "")
foreach(size IN LISTS ORVALIS_ICON_SIZES)
  set(png ${ORVALIS_ICON_DIR}/${size}/orvalis.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVALIS_ICON_DIR}/${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${ORVALIS_ICON_SVG}
    DEPENDS ${ORVALIS_ICON_SVG} VERBATIM)
  list(APPEND ORVALIS_ICON_PNGS ${png})
endforeach()
add_custom_target(orvalis_icons DEPENDS ${ORVALIS_ICON_PNGS})
