# tavolen_pack_zip(<output> <folder>): packs the tree under <folder> into a
# deflated ZIP at build time, entries named relative to <folder>
# ("Setting.xml", "Setting/hybk1.png"). Repacks when a file changes; adding
# or removing a file re-runs the configuration.
function(tavolen_pack_zip output folder)
  file(GLOB_RECURSE pack_files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${folder}/*)
  file(GLOB pack_top CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${output}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${output} --format=zip "--mtime=2024-01-01 00:00:00" -- ${pack_top}
    WORKING_DIRECTORY ${folder}
    DEPENDS ${pack_files}
    COMMENT "Packing ${folder} into ${output}"
    VERBATIM)
endfunction()
