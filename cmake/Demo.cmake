# The demo save and demo quest files of scripts/make_demo_save.py, made at build time and installed in a folder
# demo/ beside the programs or the page (the zips), under names that no one takes for their own save.
function(sorvane_demo_files)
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
  install(DIRECTORY "${folder}/" DESTINATION demo)
endfunction()
