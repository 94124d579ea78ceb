# cmake -DANTLR3=<tool> -DGRAMMAR=<Formula.g> -DVOCABULARY_DIR=<dir> -DOUTPUT_DIR=<dir> -P GenerateFormula.cmake
#
# Generates the formula lexer and parser (C sources) from the grammar with the ANTLR 3 tool.

foreach(var ANTLR3 GRAMMAR VOCABULARY_DIR OUTPUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "GenerateFormula.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(
  COMMAND ${ANTLR3} -fo ${OUTPUT_DIR} -lib ${VOCABULARY_DIR} ${GRAMMAR}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

# Debian's tool prints a "template error" warning for every optional template attribute its C
# target leaves unset (rule scopes, node options, the lexer filter mode). They say nothing about
# the grammar and the generated code is unaffected, so only the other lines are shown.
string(REGEX REPLACE "warning\\(24\\): +template error:[^\n]*\n?" "" output "${output}")
string(STRIP "${output}" output)
if(output)
  message("${output}")
endif()
if(NOT result EQUAL 0 OR output MATCHES "error\\(")
  message(FATAL_ERROR "ANTLR 3 failed on ${GRAMMAR}")
endif()

# The recognizers report their grammar as "SkinEngine/Formula". The tool writes the path it was
# given into the sources and only accepts grammar files that end in ".g", so that path is set here.
foreach(recognizer FormulaLexer FormulaParser)
  set(source ${OUTPUT_DIR}/${recognizer}.c)
  file(READ ${source} text)
  set(written "static const char fileName[] = \"${GRAMMAR}\";")
  string(FIND "${text}" "${written}" first)
  string(FIND "${text}" "${written}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${source}: the grammar file name is not written once as expected")
  endif()
  string(REPLACE "${written}" "static const char fileName[] = \"SkinEngine/Formula\";" text "${text}")
  file(WRITE ${source} "${text}")
endforeach()
