# The schema scripts compiled into the program (the program creates the schema
# of a new SQLite file from them, wherever the source folder is).
#
# Included from the top CMakeLists.txt: adds the generated source to
# quorvale_core. Run as a script (cmake -P) with OUT and SCRIPTS: writes that
# source, each script as a byte array, so no byte of a script needs escaping.
set(QV_SCHEMA_NAMES sqlite mariadb postgresql sqlserver oracle)

if(CMAKE_SCRIPT_MODE_FILE)
  set(text "// Generated from src/db/schema/*.sql by embed.cmake; do not edit.\n")
  string(APPEND text "#include <string_view>\n\nnamespace db::schemadata {\n")
  foreach(name ${QV_SCHEMA_NAMES})
    file(READ "${SCRIPTS}/${name}.sql" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(APPEND text "static const char k_${name}[] = {\n    ${bytes}'\\0'};\n")
    string(APPEND text "extern const std::string_view ${name};\n")
    string(APPEND text "const std::string_view ${name}(k_${name}, ${size});\n")
  endforeach()
  string(APPEND text "}  // namespace db::schemadata\n")
  file(WRITE "${OUT}.tmp" "${text}")
  file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT}.tmp")
  return()
endif()

set(QV_SCHEMA_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QV_SCHEMA_SOURCE ${CMAKE_BINARY_DIR}/generated/db/SchemaScriptsData.cpp)
set(QV_SCHEMA_FILES)
foreach(name ${QV_SCHEMA_NAMES})
  list(APPEND QV_SCHEMA_FILES ${QV_SCHEMA_DIR}/${name}.sql)
endforeach()
add_custom_command(
  OUTPUT ${QV_SCHEMA_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUT=${QV_SCHEMA_SOURCE} -DSCRIPTS=${QV_SCHEMA_DIR} -P ${QV_SCHEMA_DIR}/embed.cmake
  DEPENDS ${QV_SCHEMA_FILES} ${QV_SCHEMA_DIR}/embed.cmake
  COMMENT "Embedding the database schema scripts"
  VERBATIM)
target_sources(quorvale_core PRIVATE ${QV_SCHEMA_SOURCE})
