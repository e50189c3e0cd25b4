# Turns resources/strings.tsv (number <TAB> UTF-8 text, "\n" and "\t" escaped) into a C++ table.
function(kovis_embed_strings input output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -P ${PROJECT_SOURCE_DIR}/cmake/GenerateStringTable.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/GenerateStringTable.cmake
    COMMENT "Embedding the string table")
endfunction()
