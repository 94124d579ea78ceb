# What a user installs: the plug-in libraries without their debug information, and their data folders.
#
# orvik_split_debug_info(TARGET)
#   After every link of TARGET, moves its debug information into "<library>.debug" beside it, strips the
#   library and gives it a debug link (that file's name and checksum), the way distributions ship
#   libraries: the library is a few megabytes instead of tens, and debuggers and symbolizers still find its
#   symbols and lines through the link while the .debug file sits beside it. Call it in the directory that
#   creates TARGET.
#
# orvik_install_plugins(TARGETS...)
#   Installs each plug-in library and its staged data folder ("<name> data") into the install prefix, as
#   component "plugins". The prefix defaults to ~/.vst; tools/install.sh runs the installation.

if(NOT CMAKE_OBJCOPY OR NOT CMAKE_STRIP)
  message(FATAL_ERROR "objcopy and strip (binutils) are needed to split the plug-ins' debug information")
endif()

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.vst" CACHE PATH "Where the plug-ins are installed" FORCE)
endif()

function(orvik_split_debug_info target)
  set(library $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${library} ${library}.debug
                     COMMAND ${CMAKE_STRIP} --strip-unneeded ${library}
                     COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${library}.debug ${library}
                     COMMENT "Moving the debug information of ${target} into $<TARGET_FILE_NAME:${target}>.debug"
                     VERBATIM)
endfunction()

function(orvik_install_plugins)
  foreach(target IN LISTS ARGN)
    get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
    install(TARGETS ${target} LIBRARY DESTINATION . COMPONENT plugins
            PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    install(DIRECTORY "${folder}/${target} data" DESTINATION . COMPONENT plugins)
  endforeach()
endfunction()
