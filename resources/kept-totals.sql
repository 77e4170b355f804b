-- The kept totals: tables and triggers derived from the rows, which the program can drop and build again
-- at any time (KeptTables::Rebuild) without losing anything. The template is built from schema.sql and this
-- file; the schema upgrade and the repair of a damaged kept table create them from this file alone, so that
-- every company file has them exactly as the template has them. Each statement ends with a semicolon at the
-- end of a line; no transaction statements here (the caller holds one).

-- Running totals of each item's movements in key order (skey, then pkid), so that costing one movement or
-- reading the stock at a date takes a few index probes instead of sums over the item's history.
-- Quantities and values are whole 1/10000, summed exactly. An item's movements fall into blocks of a few
-- dozen: stockblock holds each block's first key, its own sums and the sums of the item's blocks before it;
-- stockrun holds each movement's own part and the sums through it from the start of its block. The
-- triggers only note the keys written (stockrundirty); before the costing reads an item's totals it
-- computes the blocks holding those keys again and moves the sums of the blocks after them, and the cost
-- recalculation rebuilds them.
CREATE TABLE stockrun (
  itemid    INTEGER NOT NULL,
  skey      TEXT COLLATE NOCASE NOT NULL,
  pkid      INTEGER NOT NULL,              -- the movement
  rcv       INTEGER NOT NULL,              -- its quantity received (kinds 1 and 4), else 0
  val       INTEGER NOT NULL,              -- its stock value
  crcv      INTEGER NOT NULL,              -- from the start of its block through it: received (kinds 1 and 4)
  ciss      INTEGER NOT NULL,              --   issued (kinds 2 and 3)
  cnet      INTEGER NOT NULL,              --   quantity in minus out, every kind
  cval      INTEGER NOT NULL,              --   stock value, every kind
  cneg      INTEGER NOT NULL,              --   receipts whose quantity is negative
  PRIMARY KEY (itemid, skey, pkid)
) WITHOUT ROWID;

CREATE TABLE stockblock (
  itemid    INTEGER NOT NULL,
  skey      TEXT COLLATE NOCASE NOT NULL,  -- its first key; '' for the item's first block
  cnt       INTEGER NOT NULL,              -- its movements
  rcv       INTEGER NOT NULL,              -- its own sums, as crcv ... cneg count them
  iss       INTEGER NOT NULL,
  net       INTEGER NOT NULL,
  val       INTEGER NOT NULL,
  neg       INTEGER NOT NULL,
  prcv      INTEGER NOT NULL,              -- the sums of the item's blocks before it
  piss      INTEGER NOT NULL,
  pnet      INTEGER NOT NULL,
  pval      INTEGER NOT NULL,
  pneg      INTEGER NOT NULL,
  PRIMARY KEY (itemid, skey)
) WITHOUT ROWID;

-- The first-in first-out walk finds the block of its first layer: before a key the received totals rise
-- with it, so the block wanted is the one of the highest received total at or below the quantity issued.
CREATE INDEX ix_stockblock_layers ON stockblock (itemid, prcv, skey);

CREATE TABLE stockrundirty (
  itemid    INTEGER NOT NULL,
  skey      TEXT COLLATE NOCASE NOT NULL,  -- a key written since the item's blocks were computed
  PRIMARY KEY (itemid, skey)
) WITHOUT ROWID;

CREATE TRIGGER tr_inventorytrack_run_insert AFTER INSERT ON inventorytrack
BEGIN
  INSERT OR IGNORE INTO stockrundirty (itemid, skey) VALUES (coalesce(new.itemid, 0), coalesce(new.skey, ''));
END;
CREATE TRIGGER tr_inventorytrack_run_delete AFTER DELETE ON inventorytrack
BEGIN
  INSERT OR IGNORE INTO stockrundirty (itemid, skey) VALUES (coalesce(old.itemid, 0), coalesce(old.skey, ''));
END;
CREATE TRIGGER tr_inventorytrack_run_update
  AFTER UPDATE OF quantityin, quantityout, inouttype, stockvalue ON inventorytrack
  WHEN old.pkid IS new.pkid AND old.itemid IS new.itemid AND old.skey IS new.skey
BEGIN
  INSERT OR IGNORE INTO stockrundirty (itemid, skey) VALUES (coalesce(new.itemid, 0), coalesce(new.skey, ''));
END;
CREATE TRIGGER tr_inventorytrack_run_move
  AFTER UPDATE OF pkid, itemid, skey ON inventorytrack
  WHEN old.pkid IS NOT new.pkid OR old.itemid IS NOT new.itemid OR old.skey IS NOT new.skey
BEGIN
  INSERT OR IGNORE INTO stockrundirty (itemid, skey) VALUES (coalesce(old.itemid, 0), coalesce(old.skey, ''));
  INSERT OR IGNORE INTO stockrundirty (itemid, skey) VALUES (coalesce(new.itemid, 0), coalesce(new.skey, ''));
END;

-- Month totals of the money rows and of the stock movements' values, so that a balance at a date reads the
-- whole months before it and the rows of its own month, not the years before it. The triggers keep them with
-- every write, whoever writes; amounts are whole 1/10000, summed exactly. month is the first seven
-- characters of the row's date ('~' when it has none; for stock, of its key, '' when it has none). A sale
-- counts at its voucher's date (transactlog.entered). A REAL amount becomes its count as its product by
-- 10000 rounded below 2^51/10000 and, from there on, where that product can land on a half and round away
-- from the count the row holds, as its whole part times 10000 plus its fraction's count (FigureCountSql in
-- the program spells it the same way).
CREATE TABLE receivepaymonth (
  month  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  rc     INTEGER NOT NULL,
  rd     INTEGER NOT NULL,
  dc     INTEGER NOT NULL,
  dd     INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE receivepay2month (
  acctype  INTEGER NOT NULL,
  accname  TEXT COLLATE NOCASE NOT NULL,
  month    TEXT COLLATE NOCASE NOT NULL,
  cnt      INTEGER NOT NULL,
  dr       INTEGER NOT NULL,
  cr       INTEGER NOT NULL,
  PRIMARY KEY (acctype, accname, month)
) WITHOUT ROWID;
CREATE TABLE paymentmonth (
  transacttype  INTEGER NOT NULL,
  refid         INTEGER NOT NULL,
  refid2        INTEGER NOT NULL,
  posted        INTEGER NOT NULL,
  month         TEXT COLLATE NOCASE NOT NULL,
  amount        INTEGER NOT NULL,
  PRIMARY KEY (transacttype, refid, refid2, posted, month)
) WITHOUT ROWID;
CREATE INDEX ix_paymentmonth_month ON paymentmonth (month);
-- The cash and bank rows' totals over every month by the same keys, so that a balance late in the books is
-- the totals less the few months after its day.
CREATE TABLE paymenttotal (
  transacttype  INTEGER NOT NULL,
  refid         INTEGER NOT NULL,
  refid2        INTEGER NOT NULL,
  posted        INTEGER NOT NULL,
  amount        INTEGER NOT NULL,
  PRIMARY KEY (transacttype, refid, refid2, posted)
) WITHOUT ROWID;
CREATE TABLE inoutmonth (
  inoutaccountid  INTEGER NOT NULL,
  month           TEXT COLLATE NOCASE NOT NULL,
  amount          INTEGER NOT NULL,
  PRIMARY KEY (inoutaccountid, month)
) WITHOUT ROWID;
CREATE TABLE stockmonth (
  month  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  val    INTEGER NOT NULL,
  vin    INTEGER NOT NULL,
  vout   INTEGER NOT NULL,
  sale   INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE salemonth (
  month  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  total  INTEGER NOT NULL,
  tax    INTEGER NOT NULL
) WITHOUT ROWID;
-- The partners' receivable and payable rows by partner and month; and the receivable rows written by a
-- voucher by the voucher's employee in charge and partner and month, with their totals over every month
-- and the number of sales vouchers of each pair. A balance at a date is then read from the months on the
-- shorter side of the date: the months before it, or the totals less the months after it.
CREATE TABLE partnermonth (
  busipartid  INTEGER NOT NULL,
  month       TEXT COLLATE NOCASE NOT NULL,
  credit      INTEGER NOT NULL,              -- receivablec - receivabled
  debt        INTEGER NOT NULL,              -- debtd - debtc
  PRIMARY KEY (busipartid, month)
) WITHOUT ROWID;
CREATE INDEX ix_partnermonth_month ON partnermonth (month);
-- Each partner's receivable and payable over every month, so that its balance is one row read, exact.
CREATE TABLE partnertotal (
  busipartid  INTEGER NOT NULL PRIMARY KEY,
  credit      INTEGER NOT NULL,              -- receivablec - receivabled
  debt        INTEGER NOT NULL               -- debtd - debtc
) WITHOUT ROWID;
-- The partner's stored totals (busipart) are written from its kept ones, whoever writes its rows: a sum of
-- the REAL amounts would drift by 1/10000 once it passed 549,755,813,888 and stay off after it came back.
-- The count becomes a decimal value once, its whole part and its fraction apart (/ and % keep its sign): made
-- a double first, a count past 2^53 was rounded twice (KeptTables::StoredTotalSql says it the same way).
CREATE TRIGGER tr_partnertotal_insert AFTER INSERT ON partnertotal
BEGIN
  UPDATE busipart SET totalcredit = (new.credit / 10000) + (new.credit % 10000) / 10000.0,
                      totaldebt = (new.debt / 10000) + (new.debt % 10000) / 10000.0
    WHERE pkid = new.busipartid;
END;
CREATE TRIGGER tr_partnertotal_update AFTER UPDATE ON partnertotal
BEGIN
  UPDATE busipart SET totalcredit = (new.credit / 10000) + (new.credit % 10000) / 10000.0,
                      totaldebt = (new.debt / 10000) + (new.debt % 10000) / 10000.0
    WHERE pkid = new.busipartid;
END;
CREATE TABLE salesmanmonth (
  inchargeid  INTEGER NOT NULL,
  busipartid  INTEGER NOT NULL,
  month       TEXT COLLATE NOCASE NOT NULL,
  credit      INTEGER NOT NULL,
  PRIMARY KEY (inchargeid, busipartid, month)
) WITHOUT ROWID;
CREATE INDEX ix_salesmanmonth_month ON salesmanmonth (month);
CREATE TABLE salesmantotal (
  inchargeid  INTEGER NOT NULL,
  busipartid  INTEGER NOT NULL,
  credit      INTEGER NOT NULL,
  vouchers    INTEGER NOT NULL,              -- its sales and sales returns (transacttype 10 and 30)
  PRIMARY KEY (inchargeid, busipartid)
) WITHOUT ROWID;
-- The same by the voucher's employee in charge alone, so that the employees' balances read a row per
-- employee and month instead of one per pair.
CREATE TABLE employeemonth (
  inchargeid  INTEGER NOT NULL,
  month       TEXT COLLATE NOCASE NOT NULL,
  credit      INTEGER NOT NULL,
  PRIMARY KEY (inchargeid, month)
) WITHOUT ROWID;
CREATE INDEX ix_employeemonth_month ON employeemonth (month);
CREATE TABLE employeetotal (
  inchargeid  INTEGER NOT NULL PRIMARY KEY,
  credit      INTEGER NOT NULL,
  vouchers    INTEGER NOT NULL               -- its sales and sales returns (transacttype 10 and 30)
) WITHOUT ROWID;
CREATE TRIGGER tr_receivepay_month_insert AFTER INSERT ON receivepay
BEGIN
  INSERT INTO receivepaymonth (month, rc, rd, dc, dd) VALUES (coalesce(substr(new.transactdate, 1, 7), '~'), iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)), iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer)), iif(abs(coalesce(new.debtc, 0)) < 225179981368, cast(round(coalesce(new.debtc, 0) * 10000) as integer), cast(coalesce(new.debtc, 0) as integer) * 10000 + cast(round((coalesce(new.debtc, 0) - cast(coalesce(new.debtc, 0) as integer)) * 10000) as integer)), iif(abs(coalesce(new.debtd, 0)) < 225179981368, cast(round(coalesce(new.debtd, 0) * 10000) as integer), cast(coalesce(new.debtd, 0) as integer) * 10000 + cast(round((coalesce(new.debtd, 0) - cast(coalesce(new.debtd, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (month) DO UPDATE SET rc = rc + excluded.rc, rd = rd + excluded.rd, dc = dc + excluded.dc, dd = dd + excluded.dd;
  INSERT INTO partnermonth (busipartid, month, credit, debt)
    VALUES (coalesce(new.busipartid, 0), coalesce(substr(new.transactdate, 1, 7), '~'), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))), (iif(abs(coalesce(new.debtd, 0)) < 225179981368, cast(round(coalesce(new.debtd, 0) * 10000) as integer), cast(coalesce(new.debtd, 0) as integer) * 10000 + cast(round((coalesce(new.debtd, 0) - cast(coalesce(new.debtd, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.debtc, 0)) < 225179981368, cast(round(coalesce(new.debtc, 0) * 10000) as integer), cast(coalesce(new.debtc, 0) as integer) * 10000 + cast(round((coalesce(new.debtc, 0) - cast(coalesce(new.debtc, 0) as integer)) * 10000) as integer))))
    ON CONFLICT (busipartid, month) DO UPDATE SET credit = credit + excluded.credit, debt = debt + excluded.debt;
  INSERT INTO partnertotal (busipartid, credit, debt)
    VALUES (coalesce(new.busipartid, 0), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))), (iif(abs(coalesce(new.debtd, 0)) < 225179981368, cast(round(coalesce(new.debtd, 0) * 10000) as integer), cast(coalesce(new.debtd, 0) as integer) * 10000 + cast(round((coalesce(new.debtd, 0) - cast(coalesce(new.debtd, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.debtc, 0)) < 225179981368, cast(round(coalesce(new.debtc, 0) * 10000) as integer), cast(coalesce(new.debtc, 0) as integer) * 10000 + cast(round((coalesce(new.debtc, 0) - cast(coalesce(new.debtc, 0) as integer)) * 10000) as integer))))
    ON CONFLICT (busipartid) DO UPDATE SET credit = credit + excluded.credit, debt = debt + excluded.debt;
  INSERT INTO salesmanmonth (inchargeid, busipartid, month, credit)
    SELECT coalesce(inchargeid, 0), coalesce(busipartid, 0), coalesce(substr(new.transactdate, 1, 7), '~'), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))) FROM transactlog WHERE pkid = new.transactid
    ON CONFLICT (inchargeid, busipartid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO salesmantotal (inchargeid, busipartid, credit, vouchers)
    SELECT coalesce(inchargeid, 0), coalesce(busipartid, 0), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))), 0 FROM transactlog WHERE pkid = new.transactid
    ON CONFLICT (inchargeid, busipartid) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeemonth (inchargeid, month, credit)
    SELECT coalesce(inchargeid, 0), coalesce(substr(new.transactdate, 1, 7), '~'), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))) FROM transactlog WHERE pkid = new.transactid
    ON CONFLICT (inchargeid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeetotal (inchargeid, credit, vouchers)
    SELECT coalesce(inchargeid, 0), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))), 0 FROM transactlog WHERE pkid = new.transactid
    ON CONFLICT (inchargeid) DO UPDATE SET credit = credit + excluded.credit;
END;
CREATE TRIGGER tr_receivepay_month_delete AFTER DELETE ON receivepay
BEGIN
  INSERT INTO receivepaymonth (month, rc, rd, dc, dd) VALUES (coalesce(substr(old.transactdate, 1, 7), '~'), -iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)), -iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer)), -iif(abs(coalesce(old.debtc, 0)) < 225179981368, cast(round(coalesce(old.debtc, 0) * 10000) as integer), cast(coalesce(old.debtc, 0) as integer) * 10000 + cast(round((coalesce(old.debtc, 0) - cast(coalesce(old.debtc, 0) as integer)) * 10000) as integer)), -iif(abs(coalesce(old.debtd, 0)) < 225179981368, cast(round(coalesce(old.debtd, 0) * 10000) as integer), cast(coalesce(old.debtd, 0) as integer) * 10000 + cast(round((coalesce(old.debtd, 0) - cast(coalesce(old.debtd, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (month) DO UPDATE SET rc = rc + excluded.rc, rd = rd + excluded.rd, dc = dc + excluded.dc, dd = dd + excluded.dd;
  INSERT INTO partnermonth (busipartid, month, credit, debt)
    VALUES (coalesce(old.busipartid, 0), coalesce(substr(old.transactdate, 1, 7), '~'), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))), -(iif(abs(coalesce(old.debtd, 0)) < 225179981368, cast(round(coalesce(old.debtd, 0) * 10000) as integer), cast(coalesce(old.debtd, 0) as integer) * 10000 + cast(round((coalesce(old.debtd, 0) - cast(coalesce(old.debtd, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.debtc, 0)) < 225179981368, cast(round(coalesce(old.debtc, 0) * 10000) as integer), cast(coalesce(old.debtc, 0) as integer) * 10000 + cast(round((coalesce(old.debtc, 0) - cast(coalesce(old.debtc, 0) as integer)) * 10000) as integer))))
    ON CONFLICT (busipartid, month) DO UPDATE SET credit = credit + excluded.credit, debt = debt + excluded.debt;
  INSERT INTO partnertotal (busipartid, credit, debt)
    VALUES (coalesce(old.busipartid, 0), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))), -(iif(abs(coalesce(old.debtd, 0)) < 225179981368, cast(round(coalesce(old.debtd, 0) * 10000) as integer), cast(coalesce(old.debtd, 0) as integer) * 10000 + cast(round((coalesce(old.debtd, 0) - cast(coalesce(old.debtd, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.debtc, 0)) < 225179981368, cast(round(coalesce(old.debtc, 0) * 10000) as integer), cast(coalesce(old.debtc, 0) as integer) * 10000 + cast(round((coalesce(old.debtc, 0) - cast(coalesce(old.debtc, 0) as integer)) * 10000) as integer))))
    ON CONFLICT (busipartid) DO UPDATE SET credit = credit + excluded.credit, debt = debt + excluded.debt;
  INSERT INTO salesmanmonth (inchargeid, busipartid, month, credit)
    SELECT coalesce(inchargeid, 0), coalesce(busipartid, 0), coalesce(substr(old.transactdate, 1, 7), '~'), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))) FROM transactlog WHERE pkid = old.transactid
    ON CONFLICT (inchargeid, busipartid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO salesmantotal (inchargeid, busipartid, credit, vouchers)
    SELECT coalesce(inchargeid, 0), coalesce(busipartid, 0), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))), 0 FROM transactlog WHERE pkid = old.transactid
    ON CONFLICT (inchargeid, busipartid) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeemonth (inchargeid, month, credit)
    SELECT coalesce(inchargeid, 0), coalesce(substr(old.transactdate, 1, 7), '~'), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))) FROM transactlog WHERE pkid = old.transactid
    ON CONFLICT (inchargeid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeetotal (inchargeid, credit, vouchers)
    SELECT coalesce(inchargeid, 0), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))), 0 FROM transactlog WHERE pkid = old.transactid
    ON CONFLICT (inchargeid) DO UPDATE SET credit = credit + excluded.credit;
END;
CREATE TRIGGER tr_receivepay_month_update
  AFTER UPDATE OF transactid, transactdate, busipartid, receivablec, receivabled, debtc, debtd ON receivepay
BEGIN
  INSERT INTO receivepaymonth (month, rc, rd, dc, dd) VALUES (coalesce(substr(old.transactdate, 1, 7), '~'), -iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)), -iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer)), -iif(abs(coalesce(old.debtc, 0)) < 225179981368, cast(round(coalesce(old.debtc, 0) * 10000) as integer), cast(coalesce(old.debtc, 0) as integer) * 10000 + cast(round((coalesce(old.debtc, 0) - cast(coalesce(old.debtc, 0) as integer)) * 10000) as integer)), -iif(abs(coalesce(old.debtd, 0)) < 225179981368, cast(round(coalesce(old.debtd, 0) * 10000) as integer), cast(coalesce(old.debtd, 0) as integer) * 10000 + cast(round((coalesce(old.debtd, 0) - cast(coalesce(old.debtd, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (month) DO UPDATE SET rc = rc + excluded.rc, rd = rd + excluded.rd, dc = dc + excluded.dc, dd = dd + excluded.dd;
  INSERT INTO receivepaymonth (month, rc, rd, dc, dd) VALUES (coalesce(substr(new.transactdate, 1, 7), '~'), iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)), iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer)), iif(abs(coalesce(new.debtc, 0)) < 225179981368, cast(round(coalesce(new.debtc, 0) * 10000) as integer), cast(coalesce(new.debtc, 0) as integer) * 10000 + cast(round((coalesce(new.debtc, 0) - cast(coalesce(new.debtc, 0) as integer)) * 10000) as integer)), iif(abs(coalesce(new.debtd, 0)) < 225179981368, cast(round(coalesce(new.debtd, 0) * 10000) as integer), cast(coalesce(new.debtd, 0) as integer) * 10000 + cast(round((coalesce(new.debtd, 0) - cast(coalesce(new.debtd, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (month) DO UPDATE SET rc = rc + excluded.rc, rd = rd + excluded.rd, dc = dc + excluded.dc, dd = dd + excluded.dd;
  INSERT INTO partnermonth (busipartid, month, credit, debt)
    VALUES (coalesce(old.busipartid, 0), coalesce(substr(old.transactdate, 1, 7), '~'), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))), -(iif(abs(coalesce(old.debtd, 0)) < 225179981368, cast(round(coalesce(old.debtd, 0) * 10000) as integer), cast(coalesce(old.debtd, 0) as integer) * 10000 + cast(round((coalesce(old.debtd, 0) - cast(coalesce(old.debtd, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.debtc, 0)) < 225179981368, cast(round(coalesce(old.debtc, 0) * 10000) as integer), cast(coalesce(old.debtc, 0) as integer) * 10000 + cast(round((coalesce(old.debtc, 0) - cast(coalesce(old.debtc, 0) as integer)) * 10000) as integer))))
    ON CONFLICT (busipartid, month) DO UPDATE SET credit = credit + excluded.credit, debt = debt + excluded.debt;
  INSERT INTO partnertotal (busipartid, credit, debt)
    VALUES (coalesce(old.busipartid, 0), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))), -(iif(abs(coalesce(old.debtd, 0)) < 225179981368, cast(round(coalesce(old.debtd, 0) * 10000) as integer), cast(coalesce(old.debtd, 0) as integer) * 10000 + cast(round((coalesce(old.debtd, 0) - cast(coalesce(old.debtd, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.debtc, 0)) < 225179981368, cast(round(coalesce(old.debtc, 0) * 10000) as integer), cast(coalesce(old.debtc, 0) as integer) * 10000 + cast(round((coalesce(old.debtc, 0) - cast(coalesce(old.debtc, 0) as integer)) * 10000) as integer))))
    ON CONFLICT (busipartid) DO UPDATE SET credit = credit + excluded.credit, debt = debt + excluded.debt;
  INSERT INTO partnermonth (busipartid, month, credit, debt)
    VALUES (coalesce(new.busipartid, 0), coalesce(substr(new.transactdate, 1, 7), '~'), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))), (iif(abs(coalesce(new.debtd, 0)) < 225179981368, cast(round(coalesce(new.debtd, 0) * 10000) as integer), cast(coalesce(new.debtd, 0) as integer) * 10000 + cast(round((coalesce(new.debtd, 0) - cast(coalesce(new.debtd, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.debtc, 0)) < 225179981368, cast(round(coalesce(new.debtc, 0) * 10000) as integer), cast(coalesce(new.debtc, 0) as integer) * 10000 + cast(round((coalesce(new.debtc, 0) - cast(coalesce(new.debtc, 0) as integer)) * 10000) as integer))))
    ON CONFLICT (busipartid, month) DO UPDATE SET credit = credit + excluded.credit, debt = debt + excluded.debt;
  INSERT INTO partnertotal (busipartid, credit, debt)
    VALUES (coalesce(new.busipartid, 0), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))), (iif(abs(coalesce(new.debtd, 0)) < 225179981368, cast(round(coalesce(new.debtd, 0) * 10000) as integer), cast(coalesce(new.debtd, 0) as integer) * 10000 + cast(round((coalesce(new.debtd, 0) - cast(coalesce(new.debtd, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.debtc, 0)) < 225179981368, cast(round(coalesce(new.debtc, 0) * 10000) as integer), cast(coalesce(new.debtc, 0) as integer) * 10000 + cast(round((coalesce(new.debtc, 0) - cast(coalesce(new.debtc, 0) as integer)) * 10000) as integer))))
    ON CONFLICT (busipartid) DO UPDATE SET credit = credit + excluded.credit, debt = debt + excluded.debt;
  INSERT INTO salesmanmonth (inchargeid, busipartid, month, credit)
    SELECT coalesce(inchargeid, 0), coalesce(busipartid, 0), coalesce(substr(old.transactdate, 1, 7), '~'), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))) FROM transactlog WHERE pkid = old.transactid
    ON CONFLICT (inchargeid, busipartid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO salesmanmonth (inchargeid, busipartid, month, credit)
    SELECT coalesce(inchargeid, 0), coalesce(busipartid, 0), coalesce(substr(new.transactdate, 1, 7), '~'), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))) FROM transactlog WHERE pkid = new.transactid
    ON CONFLICT (inchargeid, busipartid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO salesmantotal (inchargeid, busipartid, credit, vouchers)
    SELECT coalesce(inchargeid, 0), coalesce(busipartid, 0), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))), 0 FROM transactlog WHERE pkid = old.transactid
    ON CONFLICT (inchargeid, busipartid) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO salesmantotal (inchargeid, busipartid, credit, vouchers)
    SELECT coalesce(inchargeid, 0), coalesce(busipartid, 0), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))), 0 FROM transactlog WHERE pkid = new.transactid
    ON CONFLICT (inchargeid, busipartid) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeemonth (inchargeid, month, credit)
    SELECT coalesce(inchargeid, 0), coalesce(substr(old.transactdate, 1, 7), '~'), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))) FROM transactlog WHERE pkid = old.transactid
    ON CONFLICT (inchargeid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeemonth (inchargeid, month, credit)
    SELECT coalesce(inchargeid, 0), coalesce(substr(new.transactdate, 1, 7), '~'), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))) FROM transactlog WHERE pkid = new.transactid
    ON CONFLICT (inchargeid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeetotal (inchargeid, credit, vouchers)
    SELECT coalesce(inchargeid, 0), -(iif(abs(coalesce(old.receivablec, 0)) < 225179981368, cast(round(coalesce(old.receivablec, 0) * 10000) as integer), cast(coalesce(old.receivablec, 0) as integer) * 10000 + cast(round((coalesce(old.receivablec, 0) - cast(coalesce(old.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.receivabled, 0)) < 225179981368, cast(round(coalesce(old.receivabled, 0) * 10000) as integer), cast(coalesce(old.receivabled, 0) as integer) * 10000 + cast(round((coalesce(old.receivabled, 0) - cast(coalesce(old.receivabled, 0) as integer)) * 10000) as integer))), 0 FROM transactlog WHERE pkid = old.transactid
    ON CONFLICT (inchargeid) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeetotal (inchargeid, credit, vouchers)
    SELECT coalesce(inchargeid, 0), (iif(abs(coalesce(new.receivablec, 0)) < 225179981368, cast(round(coalesce(new.receivablec, 0) * 10000) as integer), cast(coalesce(new.receivablec, 0) as integer) * 10000 + cast(round((coalesce(new.receivablec, 0) - cast(coalesce(new.receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(new.receivabled, 0)) < 225179981368, cast(round(coalesce(new.receivabled, 0) * 10000) as integer), cast(coalesce(new.receivabled, 0) as integer) * 10000 + cast(round((coalesce(new.receivabled, 0) - cast(coalesce(new.receivabled, 0) as integer)) * 10000) as integer))), 0 FROM transactlog WHERE pkid = new.transactid
    ON CONFLICT (inchargeid) DO UPDATE SET credit = credit + excluded.credit;
END;
CREATE TRIGGER tr_receivepay2_month_insert AFTER INSERT ON receivepay2
BEGIN
  INSERT INTO receivepay2month (acctype, accname, month, cnt, dr, cr)
    VALUES (coalesce(new.acctype, 0), coalesce(new.accname, ''), coalesce(substr(new.transactdate, 1, 7), '~'), 1, iif(abs(coalesce(new.dr, 0)) < 225179981368, cast(round(coalesce(new.dr, 0) * 10000) as integer), cast(coalesce(new.dr, 0) as integer) * 10000 + cast(round((coalesce(new.dr, 0) - cast(coalesce(new.dr, 0) as integer)) * 10000) as integer)), iif(abs(coalesce(new.cr, 0)) < 225179981368, cast(round(coalesce(new.cr, 0) * 10000) as integer), cast(coalesce(new.cr, 0) as integer) * 10000 + cast(round((coalesce(new.cr, 0) - cast(coalesce(new.cr, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (acctype, accname, month) DO UPDATE SET cnt = cnt + excluded.cnt, dr = dr + excluded.dr, cr = cr + excluded.cr;
END;
CREATE TRIGGER tr_receivepay2_month_delete AFTER DELETE ON receivepay2
BEGIN
  INSERT INTO receivepay2month (acctype, accname, month, cnt, dr, cr)
    VALUES (coalesce(old.acctype, 0), coalesce(old.accname, ''), coalesce(substr(old.transactdate, 1, 7), '~'), -1, -iif(abs(coalesce(old.dr, 0)) < 225179981368, cast(round(coalesce(old.dr, 0) * 10000) as integer), cast(coalesce(old.dr, 0) as integer) * 10000 + cast(round((coalesce(old.dr, 0) - cast(coalesce(old.dr, 0) as integer)) * 10000) as integer)), -iif(abs(coalesce(old.cr, 0)) < 225179981368, cast(round(coalesce(old.cr, 0) * 10000) as integer), cast(coalesce(old.cr, 0) as integer) * 10000 + cast(round((coalesce(old.cr, 0) - cast(coalesce(old.cr, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (acctype, accname, month) DO UPDATE SET cnt = cnt + excluded.cnt, dr = dr + excluded.dr, cr = cr + excluded.cr;
END;
CREATE TRIGGER tr_receivepay2_month_update AFTER UPDATE OF transactdate, acctype, accname, dr, cr ON receivepay2
BEGIN
  INSERT INTO receivepay2month (acctype, accname, month, cnt, dr, cr)
    VALUES (coalesce(old.acctype, 0), coalesce(old.accname, ''), coalesce(substr(old.transactdate, 1, 7), '~'), -1, -iif(abs(coalesce(old.dr, 0)) < 225179981368, cast(round(coalesce(old.dr, 0) * 10000) as integer), cast(coalesce(old.dr, 0) as integer) * 10000 + cast(round((coalesce(old.dr, 0) - cast(coalesce(old.dr, 0) as integer)) * 10000) as integer)), -iif(abs(coalesce(old.cr, 0)) < 225179981368, cast(round(coalesce(old.cr, 0) * 10000) as integer), cast(coalesce(old.cr, 0) as integer) * 10000 + cast(round((coalesce(old.cr, 0) - cast(coalesce(old.cr, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (acctype, accname, month) DO UPDATE SET cnt = cnt + excluded.cnt, dr = dr + excluded.dr, cr = cr + excluded.cr;
  INSERT INTO receivepay2month (acctype, accname, month, cnt, dr, cr)
    VALUES (coalesce(new.acctype, 0), coalesce(new.accname, ''), coalesce(substr(new.transactdate, 1, 7), '~'), 1, iif(abs(coalesce(new.dr, 0)) < 225179981368, cast(round(coalesce(new.dr, 0) * 10000) as integer), cast(coalesce(new.dr, 0) as integer) * 10000 + cast(round((coalesce(new.dr, 0) - cast(coalesce(new.dr, 0) as integer)) * 10000) as integer)), iif(abs(coalesce(new.cr, 0)) < 225179981368, cast(round(coalesce(new.cr, 0) * 10000) as integer), cast(coalesce(new.cr, 0) as integer) * 10000 + cast(round((coalesce(new.cr, 0) - cast(coalesce(new.cr, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (acctype, accname, month) DO UPDATE SET cnt = cnt + excluded.cnt, dr = dr + excluded.dr, cr = cr + excluded.cr;
END;
CREATE TRIGGER tr_payment_month_insert AFTER INSERT ON payment
BEGIN
  INSERT INTO paymentmonth (transacttype, refid, refid2, posted, month, amount)
    SELECT new.transacttype, coalesce(new.refid, 0), coalesce(new.refid2, 0), coalesce(new.transactid, 0) > 0, coalesce(substr(new.transactdate, 1, 7), '~'), iif(abs(coalesce(new.amount, 0)) < 225179981368, cast(round(coalesce(new.amount, 0) * 10000) as integer), cast(coalesce(new.amount, 0) as integer) * 10000 + cast(round((coalesce(new.amount, 0) - cast(coalesce(new.amount, 0) as integer)) * 10000) as integer))
    WHERE new.transacttype IN (201, 202, 211, 212, 213, 214, 215)
    ON CONFLICT (transacttype, refid, refid2, posted, month) DO UPDATE SET amount = amount + excluded.amount;
  INSERT INTO paymenttotal (transacttype, refid, refid2, posted, amount)
    SELECT new.transacttype, coalesce(new.refid, 0), coalesce(new.refid2, 0), coalesce(new.transactid, 0) > 0, iif(abs(coalesce(new.amount, 0)) < 225179981368, cast(round(coalesce(new.amount, 0) * 10000) as integer), cast(coalesce(new.amount, 0) as integer) * 10000 + cast(round((coalesce(new.amount, 0) - cast(coalesce(new.amount, 0) as integer)) * 10000) as integer))
    WHERE new.transacttype IN (201, 202, 211, 212, 213, 214, 215)
    ON CONFLICT (transacttype, refid, refid2, posted) DO UPDATE SET amount = amount + excluded.amount;
END;
CREATE TRIGGER tr_payment_month_delete AFTER DELETE ON payment
BEGIN
  INSERT INTO paymentmonth (transacttype, refid, refid2, posted, month, amount)
    SELECT old.transacttype, coalesce(old.refid, 0), coalesce(old.refid2, 0), coalesce(old.transactid, 0) > 0, coalesce(substr(old.transactdate, 1, 7), '~'), -iif(abs(coalesce(old.amount, 0)) < 225179981368, cast(round(coalesce(old.amount, 0) * 10000) as integer), cast(coalesce(old.amount, 0) as integer) * 10000 + cast(round((coalesce(old.amount, 0) - cast(coalesce(old.amount, 0) as integer)) * 10000) as integer))
    WHERE old.transacttype IN (201, 202, 211, 212, 213, 214, 215)
    ON CONFLICT (transacttype, refid, refid2, posted, month) DO UPDATE SET amount = amount + excluded.amount;
  INSERT INTO paymenttotal (transacttype, refid, refid2, posted, amount)
    SELECT old.transacttype, coalesce(old.refid, 0), coalesce(old.refid2, 0), coalesce(old.transactid, 0) > 0, -iif(abs(coalesce(old.amount, 0)) < 225179981368, cast(round(coalesce(old.amount, 0) * 10000) as integer), cast(coalesce(old.amount, 0) as integer) * 10000 + cast(round((coalesce(old.amount, 0) - cast(coalesce(old.amount, 0) as integer)) * 10000) as integer))
    WHERE old.transacttype IN (201, 202, 211, 212, 213, 214, 215)
    ON CONFLICT (transacttype, refid, refid2, posted) DO UPDATE SET amount = amount + excluded.amount;
END;
CREATE TRIGGER tr_payment_month_update AFTER UPDATE OF transactdate, transacttype, transactid, amount, refid, refid2 ON payment
BEGIN
  INSERT INTO paymentmonth (transacttype, refid, refid2, posted, month, amount)
    SELECT old.transacttype, coalesce(old.refid, 0), coalesce(old.refid2, 0), coalesce(old.transactid, 0) > 0, coalesce(substr(old.transactdate, 1, 7), '~'), -iif(abs(coalesce(old.amount, 0)) < 225179981368, cast(round(coalesce(old.amount, 0) * 10000) as integer), cast(coalesce(old.amount, 0) as integer) * 10000 + cast(round((coalesce(old.amount, 0) - cast(coalesce(old.amount, 0) as integer)) * 10000) as integer))
    WHERE old.transacttype IN (201, 202, 211, 212, 213, 214, 215)
    ON CONFLICT (transacttype, refid, refid2, posted, month) DO UPDATE SET amount = amount + excluded.amount;
  INSERT INTO paymentmonth (transacttype, refid, refid2, posted, month, amount)
    SELECT new.transacttype, coalesce(new.refid, 0), coalesce(new.refid2, 0), coalesce(new.transactid, 0) > 0, coalesce(substr(new.transactdate, 1, 7), '~'), iif(abs(coalesce(new.amount, 0)) < 225179981368, cast(round(coalesce(new.amount, 0) * 10000) as integer), cast(coalesce(new.amount, 0) as integer) * 10000 + cast(round((coalesce(new.amount, 0) - cast(coalesce(new.amount, 0) as integer)) * 10000) as integer))
    WHERE new.transacttype IN (201, 202, 211, 212, 213, 214, 215)
    ON CONFLICT (transacttype, refid, refid2, posted, month) DO UPDATE SET amount = amount + excluded.amount;
  INSERT INTO paymenttotal (transacttype, refid, refid2, posted, amount)
    SELECT old.transacttype, coalesce(old.refid, 0), coalesce(old.refid2, 0), coalesce(old.transactid, 0) > 0, -iif(abs(coalesce(old.amount, 0)) < 225179981368, cast(round(coalesce(old.amount, 0) * 10000) as integer), cast(coalesce(old.amount, 0) as integer) * 10000 + cast(round((coalesce(old.amount, 0) - cast(coalesce(old.amount, 0) as integer)) * 10000) as integer))
    WHERE old.transacttype IN (201, 202, 211, 212, 213, 214, 215)
    ON CONFLICT (transacttype, refid, refid2, posted) DO UPDATE SET amount = amount + excluded.amount;
  INSERT INTO paymenttotal (transacttype, refid, refid2, posted, amount)
    SELECT new.transacttype, coalesce(new.refid, 0), coalesce(new.refid2, 0), coalesce(new.transactid, 0) > 0, iif(abs(coalesce(new.amount, 0)) < 225179981368, cast(round(coalesce(new.amount, 0) * 10000) as integer), cast(coalesce(new.amount, 0) as integer) * 10000 + cast(round((coalesce(new.amount, 0) - cast(coalesce(new.amount, 0) as integer)) * 10000) as integer))
    WHERE new.transacttype IN (201, 202, 211, 212, 213, 214, 215)
    ON CONFLICT (transacttype, refid, refid2, posted) DO UPDATE SET amount = amount + excluded.amount;
END;
CREATE TRIGGER tr_inout_month_insert AFTER INSERT ON inout
BEGIN
  INSERT INTO inoutmonth (inoutaccountid, month, amount)
    VALUES (coalesce(new.inoutaccountid, 0), coalesce(substr(new.transactdate, 1, 7), '~'), iif(abs(coalesce(new.amount, 0)) < 225179981368, cast(round(coalesce(new.amount, 0) * 10000) as integer), cast(coalesce(new.amount, 0) as integer) * 10000 + cast(round((coalesce(new.amount, 0) - cast(coalesce(new.amount, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (inoutaccountid, month) DO UPDATE SET amount = amount + excluded.amount;
END;
CREATE TRIGGER tr_inout_month_delete AFTER DELETE ON inout
BEGIN
  INSERT INTO inoutmonth (inoutaccountid, month, amount)
    VALUES (coalesce(old.inoutaccountid, 0), coalesce(substr(old.transactdate, 1, 7), '~'), -iif(abs(coalesce(old.amount, 0)) < 225179981368, cast(round(coalesce(old.amount, 0) * 10000) as integer), cast(coalesce(old.amount, 0) as integer) * 10000 + cast(round((coalesce(old.amount, 0) - cast(coalesce(old.amount, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (inoutaccountid, month) DO UPDATE SET amount = amount + excluded.amount;
END;
CREATE TRIGGER tr_inout_month_update AFTER UPDATE OF transactdate, inoutaccountid, amount ON inout
BEGIN
  INSERT INTO inoutmonth (inoutaccountid, month, amount)
    VALUES (coalesce(old.inoutaccountid, 0), coalesce(substr(old.transactdate, 1, 7), '~'), -iif(abs(coalesce(old.amount, 0)) < 225179981368, cast(round(coalesce(old.amount, 0) * 10000) as integer), cast(coalesce(old.amount, 0) as integer) * 10000 + cast(round((coalesce(old.amount, 0) - cast(coalesce(old.amount, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (inoutaccountid, month) DO UPDATE SET amount = amount + excluded.amount;
  INSERT INTO inoutmonth (inoutaccountid, month, amount)
    VALUES (coalesce(new.inoutaccountid, 0), coalesce(substr(new.transactdate, 1, 7), '~'), iif(abs(coalesce(new.amount, 0)) < 225179981368, cast(round(coalesce(new.amount, 0) * 10000) as integer), cast(coalesce(new.amount, 0) as integer) * 10000 + cast(round((coalesce(new.amount, 0) - cast(coalesce(new.amount, 0) as integer)) * 10000) as integer)))
    ON CONFLICT (inoutaccountid, month) DO UPDATE SET amount = amount + excluded.amount;
END;
CREATE TRIGGER tr_sale_month_insert AFTER INSERT ON sale
BEGIN
  INSERT INTO salemonth (month, total, tax)
    SELECT coalesce(substr(entered, 1, 7), '~'), iif(abs(coalesce(new.totalprice, 0)) < 225179981368, cast(round(coalesce(new.totalprice, 0) * 10000) as integer), cast(coalesce(new.totalprice, 0) as integer) * 10000 + cast(round((coalesce(new.totalprice, 0) - cast(coalesce(new.totalprice, 0) as integer)) * 10000) as integer)), iif(abs(coalesce(new.tax, 0)) < 225179981368, cast(round(coalesce(new.tax, 0) * 10000) as integer), cast(coalesce(new.tax, 0) as integer) * 10000 + cast(round((coalesce(new.tax, 0) - cast(coalesce(new.tax, 0) as integer)) * 10000) as integer)) FROM transactlog WHERE pkid = new.transactid
    ON CONFLICT (month) DO UPDATE SET total = total + excluded.total, tax = tax + excluded.tax;
END;
CREATE TRIGGER tr_sale_month_delete AFTER DELETE ON sale
BEGIN
  INSERT INTO salemonth (month, total, tax)
    SELECT coalesce(substr(entered, 1, 7), '~'), -iif(abs(coalesce(old.totalprice, 0)) < 225179981368, cast(round(coalesce(old.totalprice, 0) * 10000) as integer), cast(coalesce(old.totalprice, 0) as integer) * 10000 + cast(round((coalesce(old.totalprice, 0) - cast(coalesce(old.totalprice, 0) as integer)) * 10000) as integer)), -iif(abs(coalesce(old.tax, 0)) < 225179981368, cast(round(coalesce(old.tax, 0) * 10000) as integer), cast(coalesce(old.tax, 0) as integer) * 10000 + cast(round((coalesce(old.tax, 0) - cast(coalesce(old.tax, 0) as integer)) * 10000) as integer)) FROM transactlog WHERE pkid = old.transactid
    ON CONFLICT (month) DO UPDATE SET total = total + excluded.total, tax = tax + excluded.tax;
END;
CREATE TRIGGER tr_sale_month_update AFTER UPDATE OF transactid, totalprice, tax ON sale
BEGIN
  INSERT INTO salemonth (month, total, tax)
    SELECT coalesce(substr(entered, 1, 7), '~'), -iif(abs(coalesce(old.totalprice, 0)) < 225179981368, cast(round(coalesce(old.totalprice, 0) * 10000) as integer), cast(coalesce(old.totalprice, 0) as integer) * 10000 + cast(round((coalesce(old.totalprice, 0) - cast(coalesce(old.totalprice, 0) as integer)) * 10000) as integer)), -iif(abs(coalesce(old.tax, 0)) < 225179981368, cast(round(coalesce(old.tax, 0) * 10000) as integer), cast(coalesce(old.tax, 0) as integer) * 10000 + cast(round((coalesce(old.tax, 0) - cast(coalesce(old.tax, 0) as integer)) * 10000) as integer)) FROM transactlog WHERE pkid = old.transactid
    ON CONFLICT (month) DO UPDATE SET total = total + excluded.total, tax = tax + excluded.tax;
  INSERT INTO salemonth (month, total, tax)
    SELECT coalesce(substr(entered, 1, 7), '~'), iif(abs(coalesce(new.totalprice, 0)) < 225179981368, cast(round(coalesce(new.totalprice, 0) * 10000) as integer), cast(coalesce(new.totalprice, 0) as integer) * 10000 + cast(round((coalesce(new.totalprice, 0) - cast(coalesce(new.totalprice, 0) as integer)) * 10000) as integer)), iif(abs(coalesce(new.tax, 0)) < 225179981368, cast(round(coalesce(new.tax, 0) * 10000) as integer), cast(coalesce(new.tax, 0) as integer) * 10000 + cast(round((coalesce(new.tax, 0) - cast(coalesce(new.tax, 0) as integer)) * 10000) as integer)) FROM transactlog WHERE pkid = new.transactid
    ON CONFLICT (month) DO UPDATE SET total = total + excluded.total, tax = tax + excluded.tax;
END;
CREATE TRIGGER tr_transactlog_month_insert AFTER INSERT ON transactlog
BEGIN
  INSERT INTO salemonth (month, total, tax)
    SELECT coalesce(substr(new.entered, 1, 7), '~'), sum(iif(abs(coalesce(totalprice, 0)) < 225179981368, cast(round(coalesce(totalprice, 0) * 10000) as integer), cast(coalesce(totalprice, 0) as integer) * 10000 + cast(round((coalesce(totalprice, 0) - cast(coalesce(totalprice, 0) as integer)) * 10000) as integer))), sum(iif(abs(coalesce(tax, 0)) < 225179981368, cast(round(coalesce(tax, 0) * 10000) as integer), cast(coalesce(tax, 0) as integer) * 10000 + cast(round((coalesce(tax, 0) - cast(coalesce(tax, 0) as integer)) * 10000) as integer))) FROM sale WHERE transactid = new.pkid GROUP BY transactid
    ON CONFLICT (month) DO UPDATE SET total = total + excluded.total, tax = tax + excluded.tax;
END;
CREATE TRIGGER tr_transactlog_month_delete AFTER DELETE ON transactlog
BEGIN
  INSERT INTO salemonth (month, total, tax)
    SELECT coalesce(substr(old.entered, 1, 7), '~'), -sum(iif(abs(coalesce(totalprice, 0)) < 225179981368, cast(round(coalesce(totalprice, 0) * 10000) as integer), cast(coalesce(totalprice, 0) as integer) * 10000 + cast(round((coalesce(totalprice, 0) - cast(coalesce(totalprice, 0) as integer)) * 10000) as integer))), -sum(iif(abs(coalesce(tax, 0)) < 225179981368, cast(round(coalesce(tax, 0) * 10000) as integer), cast(coalesce(tax, 0) as integer) * 10000 + cast(round((coalesce(tax, 0) - cast(coalesce(tax, 0) as integer)) * 10000) as integer))) FROM sale WHERE transactid = old.pkid GROUP BY transactid
    ON CONFLICT (month) DO UPDATE SET total = total + excluded.total, tax = tax + excluded.tax;
END;
CREATE TRIGGER tr_transactlog_month_update AFTER UPDATE OF pkid, entered ON transactlog
BEGIN
  INSERT INTO salemonth (month, total, tax)
    SELECT coalesce(substr(old.entered, 1, 7), '~'), -sum(iif(abs(coalesce(totalprice, 0)) < 225179981368, cast(round(coalesce(totalprice, 0) * 10000) as integer), cast(coalesce(totalprice, 0) as integer) * 10000 + cast(round((coalesce(totalprice, 0) - cast(coalesce(totalprice, 0) as integer)) * 10000) as integer))), -sum(iif(abs(coalesce(tax, 0)) < 225179981368, cast(round(coalesce(tax, 0) * 10000) as integer), cast(coalesce(tax, 0) as integer) * 10000 + cast(round((coalesce(tax, 0) - cast(coalesce(tax, 0) as integer)) * 10000) as integer))) FROM sale WHERE transactid = old.pkid GROUP BY transactid
    ON CONFLICT (month) DO UPDATE SET total = total + excluded.total, tax = tax + excluded.tax;
  INSERT INTO salemonth (month, total, tax)
    SELECT coalesce(substr(new.entered, 1, 7), '~'), sum(iif(abs(coalesce(totalprice, 0)) < 225179981368, cast(round(coalesce(totalprice, 0) * 10000) as integer), cast(coalesce(totalprice, 0) as integer) * 10000 + cast(round((coalesce(totalprice, 0) - cast(coalesce(totalprice, 0) as integer)) * 10000) as integer))), sum(iif(abs(coalesce(tax, 0)) < 225179981368, cast(round(coalesce(tax, 0) * 10000) as integer), cast(coalesce(tax, 0) as integer) * 10000 + cast(round((coalesce(tax, 0) - cast(coalesce(tax, 0) as integer)) * 10000) as integer))) FROM sale WHERE transactid = new.pkid GROUP BY transactid
    ON CONFLICT (month) DO UPDATE SET total = total + excluded.total, tax = tax + excluded.tax;
END;
CREATE TRIGGER tr_inventorytrack_month_insert AFTER INSERT ON inventorytrack
BEGIN
  INSERT INTO stockmonth (month, val, vin, vout, sale)
    VALUES (substr(coalesce(new.skey, ''), 1, 7), iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), iif(coalesce(new.quantityin, 0) <> 0, iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), 0), iif(coalesce(new.quantityout, 0) <> 0, iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), 0), iif(coalesce(new.invtype = '매출', 0), iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), 0))
    ON CONFLICT (month) DO UPDATE SET val = val + excluded.val, vin = vin + excluded.vin, vout = vout + excluded.vout, sale = sale + excluded.sale;
END;
CREATE TRIGGER tr_inventorytrack_month_delete AFTER DELETE ON inventorytrack
BEGIN
  INSERT INTO stockmonth (month, val, vin, vout, sale)
    VALUES (substr(coalesce(old.skey, ''), 1, 7), -iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), -iif(coalesce(old.quantityin, 0) <> 0, iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), 0), -iif(coalesce(old.quantityout, 0) <> 0, iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), 0), -iif(coalesce(old.invtype = '매출', 0), iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), 0))
    ON CONFLICT (month) DO UPDATE SET val = val + excluded.val, vin = vin + excluded.vin, vout = vout + excluded.vout, sale = sale + excluded.sale;
END;
CREATE TRIGGER tr_inventorytrack_month_update AFTER UPDATE OF skey, stockvalue, quantityin, quantityout, invtype ON inventorytrack
  WHEN substr(coalesce(old.skey, ''), 1, 7) = substr(coalesce(new.skey, ''), 1, 7)
BEGIN
  UPDATE stockmonth SET val = val + iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), vin = vin + iif(coalesce(new.quantityin, 0) <> 0, iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), 0) - iif(coalesce(old.quantityin, 0) <> 0, iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), 0), vout = vout + iif(coalesce(new.quantityout, 0) <> 0, iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), 0) - iif(coalesce(old.quantityout, 0) <> 0, iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), 0), sale = sale + iif(coalesce(new.invtype = '매출', 0), iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), 0) - iif(coalesce(old.invtype = '매출', 0), iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), 0)
    WHERE month = substr(coalesce(new.skey, ''), 1, 7);
END;
CREATE TRIGGER tr_inventorytrack_month_move AFTER UPDATE OF skey, stockvalue, quantityin, quantityout, invtype ON inventorytrack
  WHEN NOT (substr(coalesce(old.skey, ''), 1, 7) = substr(coalesce(new.skey, ''), 1, 7))
BEGIN
  INSERT INTO stockmonth (month, val, vin, vout, sale)
    VALUES (substr(coalesce(old.skey, ''), 1, 7), -iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), -iif(coalesce(old.quantityin, 0) <> 0, iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), 0), -iif(coalesce(old.quantityout, 0) <> 0, iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), 0), -iif(coalesce(old.invtype = '매출', 0), iif(abs(coalesce(old.stockvalue, 0)) < 225179981368, cast(round(coalesce(old.stockvalue, 0) * 10000) as integer), cast(coalesce(old.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(old.stockvalue, 0) - cast(coalesce(old.stockvalue, 0) as integer)) * 10000) as integer)), 0))
    ON CONFLICT (month) DO UPDATE SET val = val + excluded.val, vin = vin + excluded.vin, vout = vout + excluded.vout, sale = sale + excluded.sale;
  INSERT INTO stockmonth (month, val, vin, vout, sale)
    VALUES (substr(coalesce(new.skey, ''), 1, 7), iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), iif(coalesce(new.quantityin, 0) <> 0, iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), 0), iif(coalesce(new.quantityout, 0) <> 0, iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), 0), iif(coalesce(new.invtype = '매출', 0), iif(abs(coalesce(new.stockvalue, 0)) < 225179981368, cast(round(coalesce(new.stockvalue, 0) * 10000) as integer), cast(coalesce(new.stockvalue, 0) as integer) * 10000 + cast(round((coalesce(new.stockvalue, 0) - cast(coalesce(new.stockvalue, 0) as integer)) * 10000) as integer)), 0))
    ON CONFLICT (month) DO UPDATE SET val = val + excluded.val, vin = vin + excluded.vin, vout = vout + excluded.vout, sale = sale + excluded.sale;
END;
CREATE TRIGGER tr_transactlog_salesman_insert AFTER INSERT ON transactlog
BEGIN
  INSERT INTO salesmanmonth (inchargeid, busipartid, month, credit)
    SELECT coalesce(new.inchargeid, 0), coalesce(new.busipartid, 0), coalesce(substr(transactdate, 1, 7), '~'), sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = new.pkid GROUP BY 3
    ON CONFLICT (inchargeid, busipartid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO salesmantotal (inchargeid, busipartid, credit, vouchers)
    SELECT coalesce(new.inchargeid, 0), coalesce(new.busipartid, 0), coalesce((SELECT sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = new.pkid), 0), coalesce(new.transacttype IN (10, 30), 0) WHERE 1
    ON CONFLICT (inchargeid, busipartid) DO UPDATE SET credit = credit + excluded.credit, vouchers = vouchers + excluded.vouchers;
  INSERT INTO employeemonth (inchargeid, month, credit)
    SELECT coalesce(new.inchargeid, 0), coalesce(substr(transactdate, 1, 7), '~'), sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = new.pkid GROUP BY 2
    ON CONFLICT (inchargeid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeetotal (inchargeid, credit, vouchers)
    SELECT coalesce(new.inchargeid, 0), coalesce((SELECT sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = new.pkid), 0), coalesce(new.transacttype IN (10, 30), 0) WHERE 1
    ON CONFLICT (inchargeid) DO UPDATE SET credit = credit + excluded.credit, vouchers = vouchers + excluded.vouchers;
END;
CREATE TRIGGER tr_transactlog_salesman_delete AFTER DELETE ON transactlog
BEGIN
  INSERT INTO salesmanmonth (inchargeid, busipartid, month, credit)
    SELECT coalesce(old.inchargeid, 0), coalesce(old.busipartid, 0), coalesce(substr(transactdate, 1, 7), '~'), -sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = old.pkid GROUP BY 3
    ON CONFLICT (inchargeid, busipartid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO salesmantotal (inchargeid, busipartid, credit, vouchers)
    SELECT coalesce(old.inchargeid, 0), coalesce(old.busipartid, 0), -coalesce((SELECT sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = old.pkid), 0), -coalesce(old.transacttype IN (10, 30), 0) WHERE 1
    ON CONFLICT (inchargeid, busipartid) DO UPDATE SET credit = credit + excluded.credit, vouchers = vouchers + excluded.vouchers;
  INSERT INTO employeemonth (inchargeid, month, credit)
    SELECT coalesce(old.inchargeid, 0), coalesce(substr(transactdate, 1, 7), '~'), -sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = old.pkid GROUP BY 2
    ON CONFLICT (inchargeid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeetotal (inchargeid, credit, vouchers)
    SELECT coalesce(old.inchargeid, 0), -coalesce((SELECT sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = old.pkid), 0), -coalesce(old.transacttype IN (10, 30), 0) WHERE 1
    ON CONFLICT (inchargeid) DO UPDATE SET credit = credit + excluded.credit, vouchers = vouchers + excluded.vouchers;
END;
CREATE TRIGGER tr_transactlog_salesman_update AFTER UPDATE OF pkid, transacttype, busipartid, inchargeid ON transactlog
BEGIN
  INSERT INTO salesmanmonth (inchargeid, busipartid, month, credit)
    SELECT coalesce(old.inchargeid, 0), coalesce(old.busipartid, 0), coalesce(substr(transactdate, 1, 7), '~'), -sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = old.pkid GROUP BY 3
    ON CONFLICT (inchargeid, busipartid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO salesmanmonth (inchargeid, busipartid, month, credit)
    SELECT coalesce(new.inchargeid, 0), coalesce(new.busipartid, 0), coalesce(substr(transactdate, 1, 7), '~'), sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = new.pkid GROUP BY 3
    ON CONFLICT (inchargeid, busipartid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO salesmantotal (inchargeid, busipartid, credit, vouchers)
    SELECT coalesce(old.inchargeid, 0), coalesce(old.busipartid, 0), -coalesce((SELECT sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = old.pkid), 0), -coalesce(old.transacttype IN (10, 30), 0) WHERE 1
    ON CONFLICT (inchargeid, busipartid) DO UPDATE SET credit = credit + excluded.credit, vouchers = vouchers + excluded.vouchers;
  INSERT INTO salesmantotal (inchargeid, busipartid, credit, vouchers)
    SELECT coalesce(new.inchargeid, 0), coalesce(new.busipartid, 0), coalesce((SELECT sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = new.pkid), 0), coalesce(new.transacttype IN (10, 30), 0) WHERE 1
    ON CONFLICT (inchargeid, busipartid) DO UPDATE SET credit = credit + excluded.credit, vouchers = vouchers + excluded.vouchers;
  INSERT INTO employeemonth (inchargeid, month, credit)
    SELECT coalesce(old.inchargeid, 0), coalesce(substr(transactdate, 1, 7), '~'), -sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = old.pkid GROUP BY 2
    ON CONFLICT (inchargeid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeemonth (inchargeid, month, credit)
    SELECT coalesce(new.inchargeid, 0), coalesce(substr(transactdate, 1, 7), '~'), sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = new.pkid GROUP BY 2
    ON CONFLICT (inchargeid, month) DO UPDATE SET credit = credit + excluded.credit;
  INSERT INTO employeetotal (inchargeid, credit, vouchers)
    SELECT coalesce(old.inchargeid, 0), -coalesce((SELECT sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = old.pkid), 0), -coalesce(old.transacttype IN (10, 30), 0) WHERE 1
    ON CONFLICT (inchargeid) DO UPDATE SET credit = credit + excluded.credit, vouchers = vouchers + excluded.vouchers;
  INSERT INTO employeetotal (inchargeid, credit, vouchers)
    SELECT coalesce(new.inchargeid, 0), coalesce((SELECT sum(iif(abs(coalesce(receivablec, 0)) < 225179981368, cast(round(coalesce(receivablec, 0) * 10000) as integer), cast(coalesce(receivablec, 0) as integer) * 10000 + cast(round((coalesce(receivablec, 0) - cast(coalesce(receivablec, 0) as integer)) * 10000) as integer)) - iif(abs(coalesce(receivabled, 0)) < 225179981368, cast(round(coalesce(receivabled, 0) * 10000) as integer), cast(coalesce(receivabled, 0) as integer) * 10000 + cast(round((coalesce(receivabled, 0) - cast(coalesce(receivabled, 0) as integer)) * 10000) as integer))) FROM receivepay WHERE transactid = new.pkid), 0), coalesce(new.transacttype IN (10, 30), 0) WHERE 1
    ON CONFLICT (inchargeid) DO UPDATE SET credit = credit + excluded.credit, vouchers = vouchers + excluded.vouchers;
END;
