# Run by CPack between staging and packing the .deb: what Debian wants and a plain install does
# not need. Manual pages compressed with gzip -9n (no name, no time stamp), the copyright file and
# the compressed changelog in the package's documentation folder.
set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(debian_dir ${CMAKE_CURRENT_LIST_DIR})
set(doc_dir ${stage}/share/doc/${CPACK_PACKAGE_NAME})

function(gzip_9n file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
  endif()
endfunction()

file(GLOB_RECURSE man_pages LIST_DIRECTORIES false ${stage}/share/man/*)
list(FILTER man_pages EXCLUDE REGEX "\\.gz$")
foreach(page IN LISTS man_pages)
  gzip_9n(${page})
endforeach()

file(MAKE_DIRECTORY ${doc_dir})
file(COPY ${debian_dir}/copyright ${debian_dir}/changelog DESTINATION ${doc_dir}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_9n(${doc_dir}/changelog)
