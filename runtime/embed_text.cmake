# Writes INPUT as the byte array kRuntimeScript into OUTPUT.
file(READ ${INPUT} content HEX)
string(LENGTH "${content}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
  "// Generated from ${INPUT}; do not edit.\n"
  "#include \"runtime/runtime_script.h\"\n\n"
  "extern const char kRuntimeScript[] = {\n    ${bytes}'\\0'};\n"
  "extern const unsigned long kRuntimeScriptLength = ${byteCount};\n")
