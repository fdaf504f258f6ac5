# The demo save and demo quest files of scripts/make_demo_save.py, made at build time and installed, under names
# that no one takes for their own save, in the folder given: demo/ (when none is) beside the programs or the page
# in the zips, share/doc/sorvane/examples/ in the .deb and the tarball.
function(sorvane_demo_files)
  set(destination demo)
  if(ARGC GREATER 0)
    set(destination "${ARGV0}")
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(folder "${PROJECT_BINARY_DIR}/packaging/demo")
  set(script "${PROJECT_SOURCE_DIR}/scripts/make_demo_save.py")
  add_custom_command(OUTPUT "${folder}/demo-save.bin"
    # Afresh each time, so that no file of an older demo stays in the package.
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${folder}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND ${Python3_EXECUTABLE} "${script}" "${folder}/demo-save.bin"
    DEPENDS "${script}"
    COMMENT "Making the demo save and demo quest files"
    VERBATIM)
  add_custom_target(sorvane_demo_files ALL DEPENDS "${folder}/demo-save.bin")
  install(DIRECTORY "${folder}/" DESTINATION "${destination}")
endfunction()
