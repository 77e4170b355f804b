-- Quillbrook company database template (schema level 4.0.14.147): the rows' tables. The kept totals
-- derived from them (tables and triggers) are in kept-totals.sql, which the template build runs after this.
--
-- Conventions:
--   text      TEXT COLLATE NOCASE (text compares without regard to case)
--   dates     TEXT 'yyyy-mm-dd', compared as text
--   amounts   REAL (prices, quantities, values, rates); rounding is done in C++
--   ids/codes INTEGER; a reference of 0 means none
--   yes/no    INTEGER 0/1
-- Lengths the program relies on (e.g. payment.opposite 60, transactlog.remark 50,
-- sale.remark 100) are enforced by the code, not by the columns.
-- Index names are unique across the whole database.

BEGIN;

-- ---------------------------------------------------------------------------
-- Vouchers
-- ---------------------------------------------------------------------------

-- One row per voucher of every type; pkid is the transactid other tables carry.
CREATE TABLE transactlog (
  pkid          INTEGER PRIMARY KEY AUTOINCREMENT,
  entered       TEXT COLLATE NOCASE,
  transacttype  INTEGER DEFAULT 0,
  amount        REAL DEFAULT 0,
  busipartid    INTEGER DEFAULT 0,
  inchargeid    INTEGER DEFAULT 0,
  remark        TEXT COLLATE NOCASE,
  busipartname  TEXT COLLATE NOCASE,   -- copy of busipart.shortname
  inchargename  TEXT COLLATE NOCASE    -- copy of employee.fullname
);
CREATE INDEX ix_transactlog_entered      ON transactlog (entered);
CREATE INDEX ix_transactlog_transacttype ON transactlog (transacttype, entered);
CREATE INDEX ix_transactlog_busipartid   ON transactlog (busipartid, entered);
CREATE INDEX ix_transactlog_partnertype  ON transactlog (busipartid, transacttype, entered);
CREATE INDEX ix_transactlog_inchargeid   ON transactlog (inchargeid);

-- Amounts of a sales voucher, one row per voucher. No key of its own: it is
-- joined with "select *" to transactlog, so it must not bring a second pkid.
CREATE TABLE sale (
  transactid  INTEGER DEFAULT 0,
  taxtype     INTEGER DEFAULT 0,
  taxrate     REAL DEFAULT 0,
  itemprice   REAL DEFAULT 0,
  tax         REAL DEFAULT 0,
  salecost    REAL DEFAULT 0,
  discount    REAL DEFAULT 0,
  cardfee     REAL DEFAULT 0,
  totalprice  REAL DEFAULT 0,
  taxbillno   INTEGER DEFAULT 0,       -- taxbill.pkid, 0 = none
  invoiceno   INTEGER DEFAULT 0,
  remark      TEXT COLLATE NOCASE
);
CREATE INDEX ix_sale_transactid ON sale (transactid);
CREATE INDEX ix_sale_taxbillno  ON sale (taxbillno);

CREATE TABLE purchase (
  transactid    INTEGER DEFAULT 0,
  taxtype       INTEGER DEFAULT 0,
  taxrate       REAL DEFAULT 0,
  itemprice     REAL DEFAULT 0,
  tax           REAL DEFAULT 0,
  purchasecost  REAL DEFAULT 0,
  discount      REAL DEFAULT 0,
  cardfee       REAL DEFAULT 0,
  totalprice    REAL DEFAULT 0
);
CREATE INDEX ix_purchase_transactid ON purchase (transactid);

-- One row per stock movement. transactid -1 = opening stock,
-- 2147483647 = stock adjustment. skey orders movements for costing.
CREATE TABLE inventorytrack (
  pkid             INTEGER PRIMARY KEY AUTOINCREMENT,
  transactdate     TEXT COLLATE NOCASE,
  transactid       INTEGER DEFAULT 0,
  itemno           INTEGER DEFAULT 0,
  itemid           INTEGER DEFAULT 0,
  invtype          TEXT COLLATE NOCASE,
  invtype2         TEXT COLLATE NOCASE,
  pricetype        TEXT COLLATE NOCASE,
  quantityin       REAL DEFAULT 0,
  quantityout      REAL DEFAULT 0,
  unitprice        REAL DEFAULT 0,
  supplyprice      REAL DEFAULT 0,
  tax              REAL DEFAULT 0,
  stockvalue       REAL DEFAULT 0,
  skey             TEXT COLLATE NOCASE,
  inouttype        INTEGER DEFAULT 0,
  stockvaluestate  INTEGER DEFAULT 0   -- 1 while the cost is still pending
);
CREATE INDEX ix_inventorytrack_transactid   ON inventorytrack (transactid, itemno);
CREATE INDEX ix_inventorytrack_itemid       ON inventorytrack (itemid);
CREATE INDEX ix_inventorytrack_skey         ON inventorytrack (skey);
CREATE INDEX ix_inventorytrack_transactdate ON inventorytrack (transactdate);
CREATE INDEX ix_inventorytrack_item_skey    ON inventorytrack (itemid, skey);
CREATE INDEX ix_inventorytrack_item_date    ON inventorytrack (itemid, transactdate);
-- Costing sums read only the index: the quantities and values of an item's earlier movements.
CREATE INDEX ix_inventorytrack_costing     ON inventorytrack (itemid, inouttype, transactdate, transactid, itemno,
                                                           quantityin, quantityout, stockvalue);
CREATE INDEX inouttype                      ON inventorytrack (inouttype);
CREATE INDEX ix_inventorytrack_valuestate   ON inventorytrack (stockvaluestate);

-- The latest receipt before a movement: the cost of a shortage and of a return of goods sold.
CREATE INDEX ix_inventorytrack_receipts ON inventorytrack (itemid, skey) WHERE inouttype = 1;

-- Latest unit price per item, partner and price type. No key; the first
-- column must stay itemid (the latest-price lookup tests it for null).
CREATE TABLE prctable (
  itemid      INTEGER DEFAULT 0,
  busipartid  INTEGER DEFAULT 0,
  pricetype   TEXT COLLATE NOCASE,
  price       REAL DEFAULT 0,
  transactid  INTEGER DEFAULT 0,
  itemno      INTEGER DEFAULT 0,
  skey        TEXT COLLATE NOCASE
);
CREATE INDEX itemid                    ON prctable (itemid);
CREATE INDEX busipartid                ON prctable (busipartid);
CREATE INDEX ix_prctable_key           ON prctable (itemid, busipartid, pricetype);
CREATE INDEX ix_prctable_transactid    ON prctable (transactid, itemno);

-- Trade receivables and payables: at most one row per voucher, opening
-- rows (transactid -1) one per partner.
CREATE TABLE receivepay (
  pkid          INTEGER PRIMARY KEY AUTOINCREMENT,
  transactid    INTEGER DEFAULT 0,
  transactdate  TEXT COLLATE NOCASE,
  busipartid    INTEGER DEFAULT 0,
  receivablec   REAL DEFAULT 0,        -- receivable increase
  receivabled   REAL DEFAULT 0,        -- receivable decrease
  debtc         REAL DEFAULT 0,        -- payable decrease
  debtd         REAL DEFAULT 0         -- payable increase
);
CREATE INDEX ix_receivepay_transactid   ON receivepay (transactid);
CREATE INDEX ix_receivepay_busipartid   ON receivepay (busipartid, transactdate);
CREATE INDEX ix_receivepay_transactdate ON receivepay (transactdate);

-- Other receivables and payables (cards, notes, in/out account groups).
-- Rows are addressed by (transactid, reftype, refid); pkid only lets the
-- period closing carry rows over with their keys.
CREATE TABLE receivepay2 (
  pkid          INTEGER PRIMARY KEY AUTOINCREMENT,
  transactid    INTEGER DEFAULT 0,
  transactdate  TEXT COLLATE NOCASE,
  accname       TEXT COLLATE NOCASE,
  reftype       INTEGER DEFAULT 0,     -- 0 none, 1 partner, 2 employee, 3 card, 4 note
  refid         INTEGER DEFAULT 0,
  refalias      TEXT COLLATE NOCASE,
  refname       TEXT COLLATE NOCASE,
  dr            REAL DEFAULT 0,
  cr            REAL DEFAULT 0,
  bal           REAL DEFAULT 0,
  description   TEXT COLLATE NOCASE,
  acctype       INTEGER DEFAULT 0,     -- 1 receivable, 2 payable, 0 other
  paymentid     INTEGER DEFAULT 0
);
CREATE INDEX ix_receivepay2_transactid   ON receivepay2 (transactid, reftype, refid);
CREATE INDEX ix_receivepay2_ref          ON receivepay2 (reftype, refid);
CREATE INDEX ix_receivepay2_accname      ON receivepay2 (accname);
CREATE INDEX ix_receivepay2_transactdate ON receivepay2 (transactdate);

-- Settlement lines (cash 201-202, bank 211-215, note 221-226, card 231-232).
CREATE TABLE payment (
  pkid          INTEGER PRIMARY KEY AUTOINCREMENT,
  transactid    INTEGER DEFAULT 0,
  transactdate  TEXT COLLATE NOCASE,
  transacttype  INTEGER DEFAULT 0,
  busipartid    INTEGER DEFAULT 0,
  amount        REAL DEFAULT 0,
  refid         INTEGER DEFAULT 0,     -- bank account, note or card
  refid2        INTEGER DEFAULT 0,     -- receiving account of a transfer
  opposite      TEXT COLLATE NOCASE    -- counterparty text / 60-char card text
);
CREATE INDEX ix_payment_transactid   ON payment (transactid);
CREATE INDEX ix_payment_transactdate ON payment (transactdate);
CREATE INDEX ix_payment_type         ON payment (transacttype, transactdate);
CREATE INDEX ix_payment_refid        ON payment (refid);
CREATE INDEX ix_payment_refid2       ON payment (refid2);
CREATE INDEX ix_payment_busipartid   ON payment (busipartid);

-- Promissory notes; the flags are derived from payment and receivepay2.
CREATE TABLE "note" (
  pkid              INTEGER PRIMARY KEY AUTOINCREMENT,
  notenumber        TEXT COLLATE NOCASE,
  publisher         TEXT COLLATE NOCASE,
  publishdate       TEXT COLLATE NOCASE,
  payer             TEXT COLLATE NOCASE,
  paydate           TEXT COLLATE NOCASE,
  amount            REAL DEFAULT 0,
  linkedbankbookid  INTEGER DEFAULT 0,
  owned             INTEGER NOT NULL DEFAULT 0,
  selfpublished     INTEGER NOT NULL DEFAULT 0,
  expired           INTEGER NOT NULL DEFAULT 0,
  cleared           INTEGER NOT NULL DEFAULT 0,
  dishonored        INTEGER NOT NULL DEFAULT 0,
  discounted        INTEGER NOT NULL DEFAULT 0,
  receivefromid     INTEGER DEFAULT 0,
  receivefrom       TEXT COLLATE NOCASE,
  receivedate       TEXT COLLATE NOCASE,
  transfertoid      INTEGER DEFAULT 0,
  transferto        TEXT COLLATE NOCASE,
  transferdate      TEXT COLLATE NOCASE
);
CREATE INDEX ix_note_paydate ON "note" (paydate);

-- The one line of an in/out voucher (type 50).
CREATE TABLE inout (
  pkid            INTEGER PRIMARY KEY AUTOINCREMENT,
  transactid      INTEGER DEFAULT 0,
  transactdate    TEXT COLLATE NOCASE,
  inoutaccountid  INTEGER DEFAULT 0,
  amount          REAL DEFAULT 0,
  reftype         INTEGER DEFAULT 0,
  refid           INTEGER DEFAULT 0,
  refalias        TEXT COLLATE NOCASE,
  refname         TEXT COLLATE NOCASE
);
CREATE INDEX ix_inout_transactid   ON inout (transactid);
CREATE INDEX ix_inout_account      ON inout (inoutaccountid, transactdate);
CREATE INDEX ix_inout_transactdate ON inout (transactdate);

-- Assembly voucher lines; written positionally, keep the column order.
CREATE TABLE assemblyitem (
  asmno   INTEGER DEFAULT 0,           -- transactlog.pkid
  itemno  INTEGER DEFAULT 0,
  itemid  INTEGER DEFAULT 0,
  qty     REAL DEFAULT 0
);
CREATE INDEX ix_assemblyitem_asmno  ON assemblyitem (asmno, itemno);
CREATE INDEX ix_assemblyitem_itemid ON assemblyitem (itemid);

-- Stock adjustment header, one per date; its lines are inventorytrack rows
-- with transactid 2147483647.
CREATE TABLE invadjust (
  pkid          INTEGER PRIMARY KEY AUTOINCREMENT,
  transactdate  TEXT COLLATE NOCASE,
  remark        TEXT COLLATE NOCASE,
  summary       TEXT COLLATE NOCASE,
  amount        REAL DEFAULT 0
);
CREATE INDEX ix_invadjust_transactdate ON invadjust (transactdate);

-- ---------------------------------------------------------------------------
-- Quotes and tax invoices
-- ---------------------------------------------------------------------------

-- quoteno is 'yyyymm' plus a four-digit serial; a save deletes and
-- re-inserts the quote, so the number stays unique.
CREATE TABLE quote (
  quoteno         TEXT COLLATE NOCASE,
  entered         TEXT COLLATE NOCASE,
  customerid      INTEGER DEFAULT 0,   -- 0 when the name was typed
  customername    TEXT COLLATE NOCASE,
  customerattn    TEXT COLLATE NOCASE,
  taxtype         INTEGER DEFAULT 0,
  quotevalidity   TEXT COLLATE NOCASE,
  paycondition    TEXT COLLATE NOCASE,
  deliverydate    TEXT COLLATE NOCASE,
  deliveryplace   TEXT COLLATE NOCASE,
  quotecondition  TEXT COLLATE NOCASE,
  supplyprice     REAL DEFAULT 0,
  tax             REAL DEFAULT 0,
  amount          REAL DEFAULT 0,
  portable        TEXT COLLATE NOCASE,
  remark          TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ix_quote_quoteno ON quote (quoteno);
CREATE INDEX ix_quote_entered        ON quote (entered);
CREATE INDEX ix_quote_customerid     ON quote (customerid);

-- Written positionally ("insert into quoteitem values (...)"): keep the
-- column order and add no columns.
CREATE TABLE quoteitem (
  quoteno      TEXT COLLATE NOCASE,
  itemno       INTEGER DEFAULT 0,
  itemid       INTEGER DEFAULT 0,
  itemname     TEXT COLLATE NOCASE,
  subitemname  TEXT COLLATE NOCASE,
  stockunit    TEXT COLLATE NOCASE,
  quantity     REAL DEFAULT 0,
  unitprice    REAL DEFAULT 0,
  supplyprice  REAL DEFAULT 0,
  tax          REAL DEFAULT 0,
  amount       REAL DEFAULT 0,
  remark       TEXT COLLATE NOCASE
);
CREATE INDEX ix_quoteitem_quoteno ON quoteitem (quoteno, itemno);

-- Reusable condition phrases; refcode A..E names the quote field.
CREATE TABLE quoteref (
  refid    INTEGER PRIMARY KEY AUTOINCREMENT,
  refcode  TEXT COLLATE NOCASE,
  reftext  TEXT COLLATE NOCASE
);
CREATE INDEX ix_quoteref_refcode ON quoteref (refcode);

-- One row per tax invoice. Line amounts are stored as display text.
-- taxtype1/taxtype2 count from 0 (sale.taxtype - 1).
CREATE TABLE taxbill (
  pkid            INTEGER PRIMARY KEY AUTOINCREMENT,
  taxbillno       TEXT COLLATE NOCASE,  -- yyyy-mm-nnnn
  published       TEXT COLLATE NOCASE,
  pubtype         INTEGER DEFAULT 0,
  paymenttype     INTEGER DEFAULT 0,
  itemtype        INTEGER DEFAULT 0,
  customerid      INTEGER DEFAULT 0,
  saledate1       TEXT COLLATE NOCASE,
  saledate2       TEXT COLLATE NOCASE,
  taxtype1        INTEGER DEFAULT 0,
  taxtype2        INTEGER DEFAULT 0,
  rorn            TEXT COLLATE NOCASE,
  rname           TEXT COLLATE NOCASE,
  rowner          TEXT COLLATE NOCASE,
  raddress1       TEXT COLLATE NOCASE,
  raddress2       TEXT COLLATE NOCASE,
  rbusinesstype   TEXT COLLATE NOCASE,
  rbusinessitem   TEXT COLLATE NOCASE,
  pubyear         TEXT COLLATE NOCASE,
  pubmonth        TEXT COLLATE NOCASE,
  pubdate         TEXT COLLATE NOCASE,
  numberofblank   TEXT COLLATE NOCASE,
  supplyprice     REAL DEFAULT 0,
  tax             REAL DEFAULT 0,
  totalprice      REAL DEFAULT 0,
  remark          TEXT COLLATE NOCASE,
  item0month      TEXT COLLATE NOCASE,
  item0date       TEXT COLLATE NOCASE,
  item0name       TEXT COLLATE NOCASE,
  item0quantity   TEXT COLLATE NOCASE,
  item0unitprice  TEXT COLLATE NOCASE,
  item0price      TEXT COLLATE NOCASE,
  item0tax        TEXT COLLATE NOCASE,
  item1month      TEXT COLLATE NOCASE,
  item1date       TEXT COLLATE NOCASE,
  item1name       TEXT COLLATE NOCASE,
  item1quantity   TEXT COLLATE NOCASE,
  item1unitprice  TEXT COLLATE NOCASE,
  item1price      TEXT COLLATE NOCASE,
  item1tax        TEXT COLLATE NOCASE,
  item2month      TEXT COLLATE NOCASE,
  item2date       TEXT COLLATE NOCASE,
  item2name       TEXT COLLATE NOCASE,
  item2quantity   TEXT COLLATE NOCASE,
  item2unitprice  TEXT COLLATE NOCASE,
  item2price      TEXT COLLATE NOCASE,
  item2tax        TEXT COLLATE NOCASE,
  item3month      TEXT COLLATE NOCASE,
  item3date       TEXT COLLATE NOCASE,
  item3name       TEXT COLLATE NOCASE,
  item3quantity   TEXT COLLATE NOCASE,
  item3unitprice  TEXT COLLATE NOCASE,
  item3price      TEXT COLLATE NOCASE,
  item3tax        TEXT COLLATE NOCASE
);
CREATE INDEX ix_taxbill_published  ON taxbill (published);
CREATE INDEX ix_taxbill_taxbillno  ON taxbill (taxbillno);
CREATE INDEX ix_taxbill_customerid ON taxbill (customerid);

-- ---------------------------------------------------------------------------
-- Master records
-- ---------------------------------------------------------------------------

-- Business partners. totalcredit/totaldebt are the sums of their receivepay rows (kept by the
-- triggers of kept-totals.sql).
CREATE TABLE busipart (
  pkid             INTEGER PRIMARY KEY AUTOINCREMENT,
  alias            TEXT COLLATE NOCASE,
  shortname        TEXT COLLATE NOCASE,
  legalname        TEXT COLLATE NOCASE,
  ownername        TEXT COLLATE NOCASE,
  zipcode          TEXT COLLATE NOCASE,
  address1         TEXT COLLATE NOCASE,
  address2         TEXT COLLATE NOCASE,
  phonenumber      TEXT COLLATE NOCASE,
  faxnumber        TEXT COLLATE NOCASE,
  emailaddress     TEXT COLLATE NOCASE,
  homepageaddress  TEXT COLLATE NOCASE,
  orn              TEXT COLLATE NOCASE,
  businesstype     TEXT COLLATE NOCASE,
  businessitem     TEXT COLLATE NOCASE,
  incharge         TEXT COLLATE NOCASE,
  creditlimit      REAL DEFAULT 0,
  totalcredit      REAL DEFAULT 0,
  totaldebt        REAL DEFAULT 0,
  credittransfer   REAL DEFAULT 0,
  debttransfer     REAL DEFAULT 0,
  transferdate     TEXT COLLATE NOCASE,
  lasttransact     TEXT COLLATE NOCASE,  -- date of the last sale
  partnerroll      TEXT COLLATE NOCASE,  -- 매출처, 매입처, 매입매출처, 고객
  inchargeid       INTEGER DEFAULT 0,
  cellphone        TEXT COLLATE NOCASE,
  barcode          TEXT COLLATE NOCASE
);
CREATE INDEX ix_busipart_alias     ON busipart (alias);
CREATE INDEX ix_busipart_shortname ON busipart (shortname);


-- Items; the variants of one article share its alias.
CREATE TABLE item (
  pkid            INTEGER PRIMARY KEY AUTOINCREMENT,
  alias           TEXT COLLATE NOCASE,
  itemname        TEXT COLLATE NOCASE,
  subitemname     TEXT COLLATE NOCASE,
  shortname       TEXT COLLATE NOCASE,
  stockunit       TEXT COLLATE NOCASE,
  purchaseprice   REAL DEFAULT 0,
  wholesaleprice  REAL DEFAULT 0,
  retailprice     REAL DEFAULT 0,
  optimalstock    REAL DEFAULT 0,
  includetax      INTEGER DEFAULT 0,     -- 0 VAT on top, 1 included, 2 none
  instock         REAL DEFAULT 0,
  autoasm         TEXT COLLATE NOCASE,   -- 'Y' = issue components automatically
  barcode         TEXT COLLATE NOCASE
);
CREATE INDEX ix_item_alias    ON item (alias);
CREATE INDEX ix_item_itemname ON item (itemname, subitemname, shortname);

-- Bill of materials; no key, written positionally: keep the column order.
CREATE TABLE itemasm (
  itemid     INTEGER DEFAULT 0,          -- assembled item
  asmitemno  INTEGER DEFAULT 0,
  asmitemid  INTEGER DEFAULT 0,          -- component
  asmqty     REAL DEFAULT 0              -- per unit of the assembled item
);
CREATE INDEX ix_itemasm_itemid ON itemasm (itemid, asmitemno);

-- pkid must stay the first column (the rights editor reads it by position).
CREATE TABLE employee (
  pkid          INTEGER PRIMARY KEY AUTOINCREMENT,
  alias         TEXT COLLATE NOCASE,
  fullname      TEXT COLLATE NOCASE,
  ssn           TEXT COLLATE NOCASE,
  address1      TEXT COLLATE NOCASE,
  address2      TEXT COLLATE NOCASE,
  zipcode       TEXT COLLATE NOCASE,
  homephone     TEXT COLLATE NOCASE,
  cellphone     TEXT COLLATE NOCASE,
  hiredate      TEXT COLLATE NOCASE,
  divisionname  TEXT COLLATE NOCASE
);
CREATE INDEX ix_employee_alias ON employee (alias);

-- Own bank accounts; balances follow from payment rows.
CREATE TABLE bankbook (
  pkid            INTEGER PRIMARY KEY AUTOINCREMENT,
  alias           TEXT COLLATE NOCASE,
  bankname        TEXT COLLATE NOCASE,
  accountnumber   TEXT COLLATE NOCASE,
  accountbalance  REAL DEFAULT 0,
  url             TEXT COLLATE NOCASE
);

CREATE TABLE creditcard (
  pkid     INTEGER PRIMARY KEY AUTOINCREMENT,
  alias    TEXT COLLATE NOCASE,
  name     TEXT COLLATE NOCASE,
  feerate  REAL DEFAULT 0                -- percent
);

-- In/out account items. acct: 0 none, 1/2 receivable up/down, 3/4 payable
-- up/down, 5 expense, 6 income. sysrec rows come with the template and
-- cannot be edited or deleted.
CREATE TABLE inoutaccount (
  pkid            INTEGER PRIMARY KEY AUTOINCREMENT,
  alias           TEXT COLLATE NOCASE,
  groupname       TEXT COLLATE NOCASE,
  name            TEXT COLLATE NOCASE,
  amounttransfer  REAL DEFAULT 0,
  inouttype       INTEGER DEFAULT 0,     -- 0 in, 1 out
  acct            INTEGER DEFAULT 0,
  reftype         INTEGER DEFAULT 0,     -- 0 none, 1 partner, 2 employee, 3 card, 4 note
  sysrec          INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_inoutaccount_alias     ON inoutaccount (alias);
CREATE INDEX ix_inoutaccount_groupname ON inoutaccount (groupname);

-- Per-customer prices touched only by the price adjustment.
CREATE TABLE pricesearcheach (
  customerid    INTEGER DEFAULT 0,
  itemid        INTEGER DEFAULT 0,
  itemno        INTEGER DEFAULT 0,
  pricetype     TEXT COLLATE NOCASE,
  price         REAL DEFAULT 0,
  transactdate  TEXT COLLATE NOCASE
);
CREATE INDEX ix_pricesearcheach_customer ON pricesearcheach (customerid, itemid);

-- Own company, at most one row. Left empty here: the new-company wizard
-- inserts the row with the company name, and every reader takes the first row.
CREATE TABLE userinfo (
  legalname        TEXT COLLATE NOCASE,
  ownername        TEXT COLLATE NOCASE,
  orn              TEXT COLLATE NOCASE,
  businesstype     TEXT COLLATE NOCASE,
  businessitem     TEXT COLLATE NOCASE,
  zipcode          TEXT COLLATE NOCASE,
  address1         TEXT COLLATE NOCASE,
  address2         TEXT COLLATE NOCASE,
  phonenumber      TEXT COLLATE NOCASE,
  faxnumber        TEXT COLLATE NOCASE,
  homepageaddress  TEXT COLLATE NOCASE,
  emailaddress     TEXT COLLATE NOCASE
);

-- Users and rights, one row per account. empid 0 = the options dialog's
-- administrator, -1 = the built-in administrator of the data reset.
-- The login reads the columns by position: empid, userid, passwd, admin,
-- then one right column "F" + function code per right ('Y' = allowed).
-- Keep this order and put nothing but right columns after admin.
CREATE TABLE chmod (
  empid    INTEGER NOT NULL PRIMARY KEY,
  userid   TEXT COLLATE NOCASE,
  passwd   TEXT,                         -- salted PBKDF2 hash, compared exactly
  admin    TEXT COLLATE NOCASE,          -- 'Y' = every right
  F1010   TEXT COLLATE NOCASE,
  F1020   TEXT COLLATE NOCASE,
  F1030   TEXT COLLATE NOCASE,
  F1040   TEXT COLLATE NOCASE,
  F1050   TEXT COLLATE NOCASE,
  F1060   TEXT COLLATE NOCASE,
  F1070   TEXT COLLATE NOCASE,
  F2010   TEXT COLLATE NOCASE,
  F10     TEXT COLLATE NOCASE,
  F20     TEXT COLLATE NOCASE,
  F30     TEXT COLLATE NOCASE,
  F40     TEXT COLLATE NOCASE,
  F50     TEXT COLLATE NOCASE,
  F70     TEXT COLLATE NOCASE,
  F4101   TEXT COLLATE NOCASE,
  F4102   TEXT COLLATE NOCASE,
  F4103   TEXT COLLATE NOCASE,
  F4104   TEXT COLLATE NOCASE,
  F4105   TEXT COLLATE NOCASE,
  F4106   TEXT COLLATE NOCASE,
  F4107   TEXT COLLATE NOCASE,
  F5101   TEXT COLLATE NOCASE,
  F5102   TEXT COLLATE NOCASE,
  F210101 TEXT COLLATE NOCASE,
  F210102 TEXT COLLATE NOCASE,
  F990103 TEXT COLLATE NOCASE,
  F990102 TEXT COLLATE NOCASE,
  F990104 TEXT COLLATE NOCASE,
  F990101 TEXT COLLATE NOCASE,
  F10101  TEXT COLLATE NOCASE,
  F10201  TEXT COLLATE NOCASE,
  F10301  TEXT COLLATE NOCASE,
  F10302  TEXT COLLATE NOCASE,
  F10401  TEXT COLLATE NOCASE,
  F20101  TEXT COLLATE NOCASE,
  F20201  TEXT COLLATE NOCASE,
  F20202  TEXT COLLATE NOCASE,
  F20203  TEXT COLLATE NOCASE,
  F20301  TEXT COLLATE NOCASE,
  F20401  TEXT COLLATE NOCASE,
  F20501  TEXT COLLATE NOCASE,
  F20601  TEXT COLLATE NOCASE,
  F20102  TEXT COLLATE NOCASE,
  F20103  TEXT COLLATE NOCASE,
  F30101  TEXT COLLATE NOCASE,
  F30201  TEXT COLLATE NOCASE,
  F30301  TEXT COLLATE NOCASE,
  F30401  TEXT COLLATE NOCASE,
  F30501  TEXT COLLATE NOCASE,
  F30601  TEXT COLLATE NOCASE,
  F130101 TEXT COLLATE NOCASE,
  F140101 TEXT COLLATE NOCASE,
  F150101 TEXT COLLATE NOCASE,
  F160101 TEXT COLLATE NOCASE,
  F40101  TEXT COLLATE NOCASE,
  F40201  TEXT COLLATE NOCASE,
  F40301  TEXT COLLATE NOCASE,
  F40501  TEXT COLLATE NOCASE,
  F50101  TEXT COLLATE NOCASE,
  F50201  TEXT COLLATE NOCASE,
  F200101 TEXT COLLATE NOCASE,
  F200102 TEXT COLLATE NOCASE,
  F200103 TEXT COLLATE NOCASE,
  F60101  TEXT COLLATE NOCASE,
  F80101  TEXT COLLATE NOCASE,
  F80201  TEXT COLLATE NOCASE,
  F170101 TEXT COLLATE NOCASE,
  F90101  TEXT COLLATE NOCASE,
  F90201  TEXT COLLATE NOCASE,
  F90301  TEXT COLLATE NOCASE,
  F90401  TEXT COLLATE NOCASE,
  F180101 TEXT COLLATE NOCASE,
  F180102 TEXT COLLATE NOCASE,
  F110101 TEXT COLLATE NOCASE,
  F120101 TEXT COLLATE NOCASE,
  F70101  TEXT COLLATE NOCASE,
  F70201  TEXT COLLATE NOCASE,
  F70301  TEXT COLLATE NOCASE,
  F100101 TEXT COLLATE NOCASE,
  F100102 TEXT COLLATE NOCASE,
  F100103 TEXT COLLATE NOCASE,
  F980101 TEXT COLLATE NOCASE,
  F980102 TEXT COLLATE NOCASE,
  F970101 TEXT COLLATE NOCASE,
  F970102 TEXT COLLATE NOCASE,
  F970103 TEXT COLLATE NOCASE
);

-- ---------------------------------------------------------------------------
-- Options, schema level, lookups
-- ---------------------------------------------------------------------------

-- Per-company options, found by name. "values" is an SQL keyword:
-- always write it quoted ([values] or "values").
CREATE TABLE "option" (
  name      TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  valuei    INTEGER DEFAULT 0,
  "values"  TEXT COLLATE NOCASE
);

-- One row: schema level and database key. The key stays empty in the
-- template so that every company made from it gets its own key on first
-- connect (or from the new-company wizard).
CREATE TABLE "ver" (
  dbversion  TEXT COLLATE NOCASE,
  dbkey      TEXT COLLATE NOCASE
);

-- Names of the voucher types (transactlog.transacttype).
CREATE TABLE trstype (
  trstype      INTEGER NOT NULL PRIMARY KEY,
  trstypename  TEXT COLLATE NOCASE
);

-- Kinds of sale and purchase lines (inventorytrack.invtype2).
-- stockfactor: direction of the stock change; pricefactor: sign with which
-- the line enters the totals (0 = free of charge).
CREATE TABLE saletype (
  saletype     TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  stockfactor  INTEGER DEFAULT 0,
  pricefactor  INTEGER DEFAULT 0
);

CREATE TABLE purchasetype (
  purchasetype  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  stockfactor   INTEGER DEFAULT 0,
  pricefactor   INTEGER DEFAULT 0
);

-- ---------------------------------------------------------------------------
-- Old tables, kept for the external full revaluation tool only
-- ---------------------------------------------------------------------------

CREATE TABLE saleitem (
  pkid         INTEGER PRIMARY KEY AUTOINCREMENT,
  transactid   INTEGER DEFAULT 0,
  itemno       INTEGER DEFAULT 0,
  itemid       INTEGER DEFAULT 0,
  saletype     TEXT COLLATE NOCASE,
  quantity     REAL DEFAULT 0,
  unitprice    REAL DEFAULT 0,
  supplyprice  REAL DEFAULT 0,
  tax          REAL DEFAULT 0
);
CREATE INDEX ix_saleitem_transactid ON saleitem (transactid);

CREATE TABLE purchaseitem (
  pkid          INTEGER PRIMARY KEY AUTOINCREMENT,
  transactid    INTEGER DEFAULT 0,
  itemno        INTEGER DEFAULT 0,
  itemid        INTEGER DEFAULT 0,
  purchasetype  TEXT COLLATE NOCASE,
  quantity      REAL DEFAULT 0,
  unitprice     REAL DEFAULT 0,
  supplyprice   REAL DEFAULT 0,
  tax           REAL DEFAULT 0
);
CREATE INDEX ix_purchaseitem_transactid ON purchaseitem (transactid);

CREATE TABLE stockvalue (
  pkid          INTEGER PRIMARY KEY AUTOINCREMENT,
  itemid        INTEGER DEFAULT 0,
  transactdate  TEXT COLLATE NOCASE,
  transactid    INTEGER DEFAULT 0,
  itemno        INTEGER DEFAULT 0,
  quantity      REAL DEFAULT 0,
  unitprice     REAL DEFAULT 0,
  stockvalue    REAL DEFAULT 0
);
CREATE INDEX ix_stockvalue_itemid     ON stockvalue (itemid, transactdate);
CREATE INDEX ix_stockvalue_transactid ON stockvalue (transactid);


-- ---------------------------------------------------------------------------
-- Template rows
-- ---------------------------------------------------------------------------

INSERT INTO "ver" (dbversion, dbkey) VALUES ('4.0.14.147', '');

INSERT INTO trstype (trstype, trstypename) VALUES
  (10,  '상품판매(매출)'),
  (20,  '상품구매(매입)'),
  (30,  '외상대 수금'),
  (40,  '외상대 지급'),
  (50,  '기타 입출금'),
  (60,  '어음관리'),
  (70,  '조립/생산');

INSERT INTO saletype (saletype, stockfactor, pricefactor) VALUES
  ('매출', -1,  1),
  ('환입',  1, -1),
  ('기증', -1,  0),
  ('대여', -1,  1),
  ('샘플', -1,  0),
  ('지원', -1,  0);

INSERT INTO purchasetype (purchasetype, stockfactor, pricefactor) VALUES
  ('매입',  1,  1),
  ('환출', -1, -1),
  ('기증',  1,  0),
  ('대여',  1,  1),
  ('샘플',  1,  0),
  ('지원',  1,  0);

-- System account items. The voucher saves and the note states look the
-- note settlements up by these exact names; the card row carries the
-- settlement of card receivables.
INSERT INTO inoutaccount (alias, groupname, name, inouttype, acct, reftype, sysrec) VALUES
  ('SYS1001', '카드채권', '카드사로부터 카드매출 결제', 0, 2, 3, 1),
  ('SYS2001', '받을어음', '받을어음 만기상환',          0, 2, 4, 1),
  ('SYS2002', '받을어음', '받을어음 할인',              0, 2, 4, 1),
  ('SYS2003', '받을어음', '받을어음 부도',              0, 2, 4, 1),
  ('SYS3001', '지급어음', '지급어음 만기상환',          1, 4, 4, 1),
  ('SYS3002', '지급어음', '지급어음 할인',              1, 4, 4, 1),
  ('SYS3003', '지급어음', '지급어음 부도',              1, 4, 4, 1);

COMMIT;
