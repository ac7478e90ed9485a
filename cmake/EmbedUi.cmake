# Writes a GResource source holding every file of the built interface under
# /org/tunelift/Tunelift/ui. Run at build time, when the file list is known.
# -DDIST=<built interface> -DOUT=<.c to write> -DCOMPILER=<glib-compile-resources>
file(GLOB_RECURSE files RELATIVE ${DIST} ${DIST}/*)
list(SORT files)
set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"/org/tunelift/Tunelift/ui\">\n")
foreach(f IN LISTS files)
  string(APPEND xml "    <file>${f}</file>\n")
endforeach()
string(APPEND xml "  </gresource>\n</gresources>\n")
get_filename_component(out_dir ${OUT} DIRECTORY)
file(WRITE ${out_dir}/ui_resources.xml "${xml}")
execute_process(
  COMMAND ${COMPILER} --generate-source --manual-register --c-name tunelift_ui --sourcedir=${DIST} --target=${OUT}
          ${out_dir}/ui_resources.xml
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glib-compile-resources failed (${rc})")
endif()
