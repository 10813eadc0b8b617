#!/usr/bin/env python3
"""scripts/pg-log-check.py on small logs: a clean one passes, each statement with a value built into its text
fails and is named (against a small source and against the program's own), a test's own statement passes only
behind its mark, a log with a line in another line prefix or without statements cannot be read."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts/pg-log-check.py")
MARK = "/* Testaufbau */ "

# the code's own SQL constants, as a C++ file of the program holds them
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
// texts that begin with a number or a year, no SQL
const QString g = QStringLiteral("5 Tage") + "2026-05-03" + ">7 Objekte";
'''

# a test's own statements, as a test file holds them: they key nothing
TEST_SOURCE = r'''
conn().execute(testsupport::testaufbau("UPDATE VAKO001 SET Status='X' WHERE LfdNr=5"));
conn().scalar("SELECT SUM(Betrag) FROM " + journal + " WHERE VKonto IN ('1776','1771')");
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
    # a test's own statements behind their mark, values and function bodies and all
    entry("statement: " + MARK + "UPDATE VAKO001 SET Status='X' WHERE LfdNr=5"),
    entry("execute q2: " + MARK + "SELECT COUNT(*) FROM VAKO060 WHERE COALESCE(LfdNr_VAKO001,0)<>7 AND Name1 = $1"),
    entry("statement: " + MARK + "CREATE FUNCTION f() RETURNS trigger AS $$ BEGIN\nRAISE EXCEPTION 'scheitert'; END $$ LANGUAGE plpgsql"),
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
    # a number or a year that only begins a text of the program, or stands there with other SQL after it
    ("statement: SELECT Name1 FROM VAKO001 WHERE LfdNr = 5", "LfdNr=5"),
    ("statement: SELECT * FROM VAKO060 WHERE Jahr = 2026", "Jahr=2026"),
    ("statement: SELECT * FROM VAKO011 h WHERE h.Anzahl>7", "Anzahl>7"),
    ("statement: SELECT COUNT(*) FROM VAKO011 h WHERE (12 + t.PruefAbstand) > $1", "(12"),
    # the mark counts only as the whole first thing of the statement
    ("statement: UPDATE VAKO001 SET Status='X' WHERE LfdNr=5 " + MARK.strip(), "LfdNr=5"),
    ("statement:  " + MARK + "UPDATE VAKO001 SET Status='X' WHERE LfdNr=5", "LfdNr=5"),
    ("statement: /* Testaufbau*/ UPDATE VAKO001 SET Status='X' WHERE LfdNr=5", "LfdNr=5"),
]
# a test's statements key nothing, whole or in pieces, without their mark
TESTS_UNMARKED = [
    ("statement: UPDATE VAKO001 SET Status='X' WHERE LfdNr=5", "LfdNr=5"),
    ("statement: SELECT SUM(Betrag) FROM VAKO065 WHERE VKonto IN ('1776','1771')", "VKonto IN('1776'"),
]

# the log: statements of the program's tables with small running numbers and a year built into their
# text. The program's sources and its tests hold many texts that begin with such a number ("3 Monate",
# "2026-05-03") or hold these statements whole.
PROGRAM_BUILT = [
    "statement: SELECT Name1, Name2 FROM VAKO001 WHERE LfdNr = 5",
    "statement: UPDATE VAKO010 SET AendDat = $1 WHERE LfdNr = 3",
    "statement: DELETE FROM VAKO020 WHERE LfdNr = 7 AND LfdNr_VAKO010 = $1",
    "statement: SELECT COUNT(*) FROM VAKO040 WHERE LfdNr_VAKO010 IN (5, 7)",
    "statement: SELECT SUM(Betrag) FROM VAKO060 WHERE Jahr = 2026",
    "statement: SELECT * FROM VAKO046 WHERE Jahr = 2026 AND LfdNr_VAKO001 = $1",
    "statement: UPDATE VAKO061 SET Status = $1 WHERE LfdNr = 2",
    "execute q9: SELECT LfdNr FROM VAKO030 WHERE Gruppe = 3 AND Mandant = $1",
]
# statements the tests send whole with their values (a count in a fixture, a trigger's body): without the
# mark they are no constants of the program
TESTS_WHOLE = [
    "statement: SELECT COUNT(*) FROM VAKO060 WHERE COALESCE(LfdNr_VAKO001,0)<>7",
    "statement: CREATE FUNCTION vako001_scheitert_insert() RETURNS trigger AS $$ BEGIN IF NEW.lfdnr IN (SELECT wert "
    "FROM vako001_scheitert_insert_wert) THEN RAISE EXCEPTION 'scheitert'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql",
]


class PgLogCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        for folder, text in (("src", SOURCE), ("tests", TEST_SOURCE)):
            os.mkdir(os.path.join(self.dir.name, folder))
            with open(os.path.join(self.dir.name, folder, "a.cpp"), "w", encoding="utf-8") as f:
                f.write(text)

    def tearDown(self):
        self.dir.cleanup()

    def check(self, log, sources=("src",)):
        """The check's exit code and output on `log`: against folders of the small sources, or, with
        sources=None, its own default: the program's real sources."""
        path = os.path.join(self.dir.name, "server.log")
        with open(path, "wb") as f:
            f.write(log.encode("utf-8"))
        args = []
        for folder in sources or ():
            args += ["--sources", os.path.join(self.dir.name, folder)]
        r = subprocess.run([sys.executable, SCRIPT] + args + [path], capture_output=True, text=True)
        return r.returncode, r.stdout, r.stderr

    def test_a_clean_log_passes(self):
        rc, out, err = self.check(CLEAN)
        self.assertEqual((rc, out), (0, ""), err)
        self.assertIn(f"{CLEAN.count(': LOG:  ') - 1} statements read, 0 with", err)   # pg_dump's is left out

    def test_every_value_built_into_a_statement_fails_and_is_named(self):
        for statement, name in BUILT + TESTS_UNMARKED:
            with self.subTest(statement):
                rc, out, err = self.check(CLEAN + entry(statement))
                self.assertEqual(rc, 1, out + err)
                self.assertIn(name, out)
        rc, out, err = self.check(CLEAN + "".join(entry(s) for s, _ in BUILT))
        self.assertEqual(rc, 1)
        self.assertIn(f", {len(BUILT)} with values in their text", err)

    def test_values_built_into_the_programs_own_statements_fail_against_its_real_sources(self):
        for name, statements in (("the issue's log", PROGRAM_BUILT), ("the tests' whole statements", TESTS_WHOLE)):
            with self.subTest(name):
                rc, out, err = self.check("".join(entry(s) for s in statements), sources=None)
                self.assertEqual(rc, 1, out + err)
                self.assertIn(f"{len(statements)} statements read, {len(statements)} with values in their text", err)
        # behind the mark they pass, and the program's real sources do not hold it
        rc, out, err = self.check("".join(entry(s.replace(": ", ": " + MARK, 1)) for s in PROGRAM_BUILT + TESTS_WHOLE),
                                  sources=None)
        self.assertEqual((rc, out), (0, ""), err)

    def test_the_mark_in_the_programs_sources_fails(self):
        # however the source puts it together: a statement built so would pass the log check unnamed
        sources = [
            'const char* q = "/* Testaufbau */ SELECT 1";',
            'const char* q = "/* Test" "aufbau */ SELECT 1";',
            'const QString q = QStringLiteral("/* Test") + QStringLiteral("aufbau */ ") + sql;',
            'const QString q = QString("/* %1 */ ").arg("TESTAUFBAU");',
            '// Testaufbau',
        ]
        for source in sources:
            with self.subTest(source):
                with open(os.path.join(self.dir.name, "src", "b.cpp"), "w", encoding="utf-8") as f:
                    f.write(source + "\n")
                rc, out, err = self.check(CLEAN)
                self.assertEqual(rc, 1, out + err)
                self.assertIn(os.path.join("src", "b.cpp"), out)

    def test_a_lone_cr_in_a_bound_value_is_part_of_its_line(self):
        log = CLEAN + entry("execute q3: UPDATE VAKO001 SET Name1 = $1 WHERE LfdNr = $2") + \
            entry("parameters: $1 = 'Zeile\rZwei', $2 = '5'", level="DETAIL")
        rc, out, err = self.check(log)
        self.assertEqual((rc, out), (0, ""), err)
        rc, out, err = self.check(log + entry(BUILT[0][0]))
        self.assertEqual(rc, 1, out + err)
        self.assertIn(BUILT[0][1], out)

    def test_a_log_it_cannot_read_fails(self):
        lines = CLEAN.splitlines(True)
        # one entry among good ones in another line prefix (seconds without a fraction), with a value built in:
        # passed over, the log would pass
        other = lines[:3] + ["2026-12-13 19:00:00 UTC [4711] quorvik_tests: LOG:  statement: SELECT 1 FROM VAKO001 WHERE LfdNr=3\n"] + lines[3:]
        for name, log, says in [("a line in another line prefix", "".join(other), ":4: not in the server's line prefix"),
                                ("empty", "", "no statement"),
                                ("no statement", entry("database system is ready to accept connections"), "no statement")]:
            with self.subTest(name):
                rc, out, err = self.check(log)
                self.assertEqual(rc, 2, out + err)
                self.assertIn("cannot read", err)
                self.assertIn(says, err)


if __name__ == "__main__":
    unittest.main()
