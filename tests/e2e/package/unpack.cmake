# Unpacks the portable zip of ARCH from PACKAGES into a new DEST, as an
# operator unpacks it: cmake -DPACKAGES=... -DARCH=... -DDEST=... -P unpack.cmake
file(GLOB zips "${PACKAGES}/Karovex-*-${ARCH}.zip")
list(LENGTH zips count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one Karovex zip for ${ARCH} in ${PACKAGES}, found: ${zips}")
endif()
file(REMOVE_RECURSE "${DEST}")
file(MAKE_DIRECTORY "${DEST}")
file(ARCHIVE_EXTRACT INPUT "${zips}" DESTINATION "${DEST}")
