# Writes the metainfo file: the template with one modalias line per USB id of the
# installation's udev rule, so software centres offer the program for those devices.
# -DRULES=<rules file> -DTEMPLATE=<metainfo.xml.in> -DOUT=<file>, plus the template's values.
file(STRINGS ${RULES} _lines REGEX "KERNELS==\"0003:")
set(VELKIN_MODALIASES "")
foreach(l ${_lines})
  string(REGEX MATCH "KERNELS==\"0003:([0-9a-fA-F]+):([0-9a-fA-F]+)" _ ${l})
  set(_vid ${CMAKE_MATCH_1})
  set(_pid ${CMAKE_MATCH_2})
  string(TOUPPER "${_vid}" _vid)
  string(TOUPPER "${_pid}" _pid)
  string(APPEND VELKIN_MODALIASES "    <modalias>usb:v${_vid}p${_pid}d*</modalias>\n")
endforeach()
if(VELKIN_MODALIASES STREQUAL "")
  message(FATAL_ERROR "${RULES} names no device")
endif()
configure_file(${TEMPLATE} ${OUT} @ONLY)
