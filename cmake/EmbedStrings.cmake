# Turns resources/strings.tsv (number <TAB> [kName <TAB>] UTF-8 text, "\n" and "\t" escaped) into a
# C++ table (`output`) and the header of named message numbers (`header`). Runs when CMake
# configures, and again whenever the table changes, so every target sees the header before it
# compiles.
function(kovis_embed_strings input output header)
  set(script ${PROJECT_SOURCE_DIR}/cmake/GenerateStringTable.cmake)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input} ${script})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DHEADER=${header} -P ${script}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the string table could not be generated")
  endif()
endfunction()
