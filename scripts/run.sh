#!/usr/bin/env bash
# Sets up, builds and starts the program on the sample company folder (made from the template when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
company="$HOME/Quillbrook/Data/Sample"
if [ ! -f "$company/default.mdb" ]; then
  mkdir -p "$company"
  cp build/bin/default.dat "$company/default.mdb"
  chmod u+w "$company/default.mdb"
  # A new company gets its name from the new-company wizard; the sample gets one here.
  sqlite3 "$company/default.mdb" "insert into userinfo (legalname) select '샘플상사' where not exists (select 1 from userinfo);"
fi
exec build/bin/quillbrook "database=$company" "$@"
