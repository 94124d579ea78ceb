# orvik_vst_plugin(TARGET)
#
# Makes a MODULE library target a Linux VST 2.4 plug-in: no "lib" prefix, and VSTPluginMain as its only
# dynamic symbol. Hidden visibility alone leaves the standard library's template instances exported; the
# version script hides them too, so two plug-ins in one host never bind to each other's code.
set(ORVIK_VST_PLUGIN_MAP ${CMAKE_CURRENT_LIST_DIR}/VstPlugin.map)
# A plug-in links with every symbol resolved, except under clang's sanitizers: their runtimes go into
# executables only, so a plug-in built with them leaves the runtime's symbols to the host that loads it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (ORVIK_SANITIZE OR ORVIK_TSAN OR ORVIK_FUZZ))
  set(ORVIK_VST_NO_UNDEFINED "")
else()
  set(ORVIK_VST_NO_UNDEFINED -Wl,--no-undefined)
endif()

function(orvik_vst_plugin target)
  set_target_properties(${target} PROPERTIES PREFIX "" LINK_DEPENDS ${ORVIK_VST_PLUGIN_MAP})
  target_link_options(${target} PRIVATE -Wl,--version-script=${ORVIK_VST_PLUGIN_MAP} ${ORVIK_VST_NO_UNDEFINED})
endfunction()
