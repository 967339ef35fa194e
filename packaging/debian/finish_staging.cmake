# Run by CPack between staging and packing the .deb: the Debian documentation a plain install
# does not need, the copyright file and the changelog compressed with gzip -9n (no name, no
# time stamp), in the package's documentation folder.
set(doc_dir ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME})

file(MAKE_DIRECTORY ${doc_dir})
file(COPY ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_LIST_DIR}/changelog DESTINATION ${doc_dir}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND gzip -9nf ${doc_dir}/changelog RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip -9n ${doc_dir}/changelog failed: ${status}")
endif()
