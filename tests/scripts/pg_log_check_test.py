#!/usr/bin/env python3
"""scripts/pg-log-check.py on small logs: a clean one passes, each statement with a value built into its text
fails and is named, a log in another line prefix or without statements cannot be read."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts/pg-log-check.py")

# the code's own SQL constants, as a C++ file holds them
SOURCE = r'''
const char* a = "SELECT Name1 FROM VAKO001 WHERE LfdNr=10";
const QString b = QStringLiteral("SELECT * FROM VAKO001 WHERE LfdNr IN (3, 4) AND Kz='J' ")
                  "LIMIT 1";
const QString c = "UPDATE VAKO001 SET Name1 = $1 WHERE Name1 = 'Anna Pr\u00fcfer'";
const QString d = "CREATE TABLE kopie AS SELECT * FROM VAKO001 WHERE Status = 'L'";
// constants joined in at run time: after a column name, into a placeholder, as a program constant, by a loop
const QString e = "h." + spalte + ">0 AND " + QStringLiteral("(%1 * t.PruefAbstand)").arg("12 * ");
const QString kMaterial = QStringLiteral("MATERIAL");
const QString f = QStringLiteral("UPPER(Zuordnung1)='") + kMaterial + "'" + QStringLiteral(" WHEN %1 THEN ?").arg(i + 1);
'''

PREFIX = "2026-12-13 19:00:00.123 UTC [4711] quorvik_tests: "


def entry(text, level="LOG", app="quorvik_tests"):
    first, *rest = text.split("\n")
    return "".join([PREFIX.replace("quorvik_tests", app) + f"{level}:  {first}\n"] + [f"\t{r}\n" for r in rest])


CLEAN = "".join([
    entry("statement: BEGIN"),
    entry("statement: SELECT * FROM VAKO001 WHERE LfdNr IN (3, 4) AND Kz='J' LIMIT 1"),
    entry("execute q1: SELECT Name1 FROM VAKO001 WHERE LfdNr = $1"),
    entry("parameters: $1 = '17'", level="DETAIL"),
    entry("statement: SELECT Name1 FROM VAKO001\nWHERE LfdNr=10"),
    entry("statement: CREATE TABLE VAKO099 (Name1 VARCHAR(50), Betrag NUMERIC(15,2))"),
    entry("statement: CREATE TABLE kopie AS SELECT * FROM VAKO001 WHERE Status = 'L'"),
    entry("statement: UPDATE VAKO001 SET Name1 = $1 WHERE Name1 = 'Anna Pr\u00fcfer'"),
    entry("statement: SELECT * FROM VAKO001 WHERE Name1 = 'Fremd'", app="pg_dump"),
    entry("statement: SELECT COUNT(*) FROM VAKO011 h WHERE h.LfdNr_VAKO030>0 AND (12 * t.PruefAbstand) > $1"),
    entry("statement: SELECT CASE k.Nr WHEN 1 THEN $1 WHEN 2 THEN $2 END FROM k WHERE UPPER(Zuordnung1)='MATERIAL'"),
    entry("statement: COMMIT"),
])

# each with a value built into its text, and a piece of the text the report names it by
BUILT = [
    ("statement: SELECT Name1 FROM VAKO001 WHERE LfdNr=1", "LfdNr=1"),                   # part of "LfdNr=10" only
    ("statement: SELECT * FROM VAKO001 WHERE LfdNr IN (3, 10) AND Kz='J' LIMIT 1", "LfdNr IN(10"),   # a later element
    ("statement: CREATE TABLE kopie AS SELECT * FROM VAKO001 WHERE Name1 = 'Anna'", "'Anna'"),
    ("statement: SET application_name = 'Anna Pr\u00fcfer'", "application_name"),
    ("statement: UPDATE VAKO001 SET Name1 = 'Neu' WHERE LfdNr = $1", "'Neu'"),             # sent once
    ("statement: INSERT INTO VAKO001 (LfdNr, Name1) VALUES ($1, 'M\u00fcller')", "M\u00fcller"),
    ("statement: ALTER TABLE VAKO001 ALTER COLUMN Status SET DEFAULT 'X'", "'X'"),
    ("statement: EXECUTE qpsqlpstmt_1 (5, 'x')", "EXECUTE"),
]


class PgLogCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        os.mkdir(os.path.join(self.dir.name, "src"))
        with open(os.path.join(self.dir.name, "src", "a.cpp"), "w", encoding="utf-8") as f:
            f.write(SOURCE)

    def tearDown(self):
        self.dir.cleanup()

    def check(self, log):
        path = os.path.join(self.dir.name, "server.log")
        with open(path, "w", encoding="utf-8") as f:
            f.write(log)
        r = subprocess.run([sys.executable, SCRIPT, "--sources", os.path.join(self.dir.name, "src"), path],
                           capture_output=True, text=True)
        return r.returncode, r.stdout, r.stderr

    def test_a_clean_log_passes(self):
        rc, out, err = self.check(CLEAN)
        self.assertEqual((rc, out), (0, ""), err)

    def test_every_value_built_into_a_statement_fails_and_is_named(self):
        for statement, name in BUILT:
            with self.subTest(statement):
                rc, out, err = self.check(CLEAN + entry(statement))
                self.assertEqual(rc, 1, out + err)
                self.assertIn(name, out)
        rc, out, _ = self.check(CLEAN + "".join(entry(s) for s, _ in BUILT))
        self.assertEqual(rc, 1)
        self.assertIn(f", {len(BUILT)} with values in their text", _)

    def test_a_lone_cr_in_a_bound_value_is_part_of_its_line(self):
        log = CLEAN + entry("execute q3: UPDATE VAKO001 SET Name1 = $1 WHERE LfdNr = $2") + \
            entry("parameters: $1 = 'Zeile\rZwei', $2 = '5'", level="DETAIL")
        rc, out, err = self.check(log)
        self.assertEqual((rc, out), (0, ""), err)
        rc, out, err = self.check(log + entry(BUILT[0][0]))
        self.assertEqual(rc, 1, out + err)
        self.assertIn(BUILT[0][1], out)

    def test_a_log_it_cannot_read_fails(self):
        other_prefix = "".join("2026-12-13 19:00:00 UTC [4711] " + line.split(": ", 1)[1] for line in CLEAN.splitlines(True)
                               if not line.startswith("\t"))
        for name, log in [("another line prefix", other_prefix), ("empty", ""),
                          ("no statement", entry("database system is ready to accept connections"))]:
            with self.subTest(name):
                rc, out, err = self.check(log)
                self.assertEqual(rc, 2, out + err)
                self.assertIn("cannot read", err)


if __name__ == "__main__":
    unittest.main()
