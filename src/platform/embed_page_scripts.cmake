# Build step: writes the scripts that the shell puts into the page, written and
# type-checked with the front end, as C++ text constants.
#
#   cmake -DBRIDGE_SOURCE=pageBridge.js -DLINK_CLICK_SOURCE=linkClicks.js -DFILE_INPUT_SOURCE=fileInputs.js
#         -DOUTPUT=page_scripts.h -P embed_page_scripts.cmake
set(text "// Generated from frontend/src/injected by embed_page_scripts.cmake. Do not edit.\n#pragma once\n\n#include <string_view>\n\nnamespace luia {\n")
foreach(name BRIDGE_SOURCE LINK_CLICK_SOURCE FILE_INPUT_SOURCE)
  file(READ "${${name}}" script)
  string(FIND "${script}" ")luia_js\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${${name}} holds the raw string's closing delimiter")
  endif()
  string(APPEND text "inline constexpr std::string_view ${name} = R\"luia_js(${script})luia_js\";\n")
endforeach()
string(APPEND text "}  // namespace luia\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
