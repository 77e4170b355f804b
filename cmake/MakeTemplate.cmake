# Runs the schema script into a fresh database file: cmake -DSQLITE3=... -DSCHEMA=... -DOUTPUT=... -P
file(REMOVE ${OUTPUT} ${OUTPUT}.tmp)
execute_process(
  COMMAND ${SQLITE3} -bail ${OUTPUT}.tmp
  INPUT_FILE ${SCHEMA}
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR err)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "The schema script failed: ${err}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
