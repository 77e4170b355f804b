-- Quillbrook postal-code database zipcode.mdb: the table the postal-code lookup reads, read-only.
-- The official postal data is not included; the build makes the table without rows.
--
--   zipcode  the postal code as shown (e.g. with a hyphen)
--   sido     province or metropolitan city (서울, 경남, ...)
--   gugun    district
--   dong     town
--   ri       village (may be empty)
--   bunji    land numbers of the address (shown, not searched)
--   seq      not used by the program

BEGIN;

CREATE TABLE zipcode (
  zipcode  TEXT COLLATE NOCASE,
  sido     TEXT COLLATE NOCASE,
  gugun    TEXT COLLATE NOCASE,
  dong     TEXT COLLATE NOCASE,
  ri       TEXT COLLATE NOCASE,
  bunji    TEXT COLLATE NOCASE,
  seq      INTEGER DEFAULT 0
);

COMMIT;
