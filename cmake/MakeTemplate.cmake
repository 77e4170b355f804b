# Runs the schema scripts, in order, into a fresh database file:
# cmake -DSQLITE3=... -DSCHEMA=first.sql|second.sql -DOUTPUT=... -P
string(REPLACE "|" ";" scripts "${SCHEMA}")
file(REMOVE ${OUTPUT} ${OUTPUT}.tmp ${OUTPUT}.sql)
foreach(script IN LISTS scripts)
  file(READ ${script} text)
  file(APPEND ${OUTPUT}.sql "${text}\n")
endforeach()
execute_process(
  COMMAND ${SQLITE3} -bail ${OUTPUT}.tmp
  INPUT_FILE ${OUTPUT}.sql
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
file(REMOVE ${OUTPUT}.sql)
if(NOT rc EQUAL 0 OR err)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "The schema script failed: ${err}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
