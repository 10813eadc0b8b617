#!/usr/bin/env python3
"""Reads the log of the test server (started with log_statement=all) and fails, naming them, on statements
that carry values in their text instead of binding them.

Two kinds count:
- EXECUTE name (values): a statement prepared by Qt's PostgreSQL driver, whose bound values the driver writes
  escaped into the EXECUTE text. A statement bound through libpq is logged as "execute <name>: ..." with its
  values apart ("DETAIL:  parameters: ..."), never in the text.
- Literals that are values: every quoted or numeric literal of every statement, each element of a list and
  each literal of a function body ($$...$$) too, is taken with the name, keyword and operator before it
  ("LfdNr=5", "LIMIT 1", "LfdNr IN(4", "Name1 LIKE'P%'") and must stand, as a whole, in a string literal of
  the program's sources (src/), read the same way: a constant of the code. A value made into text at run
  time ("WHERE LfdNr = " + QString::number(nr)) stands there in no string, however often it is sent. The
  strings of tests/ key nothing: a test binds its values, and a statement a test must write with literals
  (a trigger body that raises 'scheitert') begins with MARKER, whose word the program's sources must not hold
  anywhere, in any case, neither in one literal nor put together from several. The code's constants that are not written so:
  - after a name the code joins in (a string that begins with ">0", an arg() placeholder "%1>0"): the
    literal with the keyword, operator or SQL the code wrote beside it ("12 * " + n), in its place: the
    statement goes on as that string does up to its end or its next placeholder, so "5" of "LfdNr = 5" is no
    constant because some text begins "5 Tage" or "2026-05-03";
  - a whole string constant of src/ joined in between quotes after an operator ("Zuordnung1='" + kMaterial);
  - the positions a loop over the code's own list writes after WHEN or THEN (1, 2, ... n without a gap);
  - the sizes of a type ("VARCHAR(50)") and the driver's own statements (DRIVER below).
No kind of statement is passed over: a CREATE ... AS SELECT or a SET carries data as well as a SELECT.

A log the check cannot read fails too: a line that is neither an entry in the server's line prefix nor the
continuation of one, or no statement at all.

    scripts/pg-log-check.py [--sources DIR]... SERVER_LOG [...]
        exit 0: none found; 1: the statements found, on stdout; 2: the log cannot be read
    --sources DIR: the folders whose C++ string literals are the code's constants (default: src/); one that
                   holds MARKER's word fails the check
"""
import argparse
import os
import re
import sys
from collections import defaultdict

# "2026-12-13 19:00:00.123 UTC [1234] application: LOG:  statement: ..." (log_line_prefix '%m [%p] %a: ')
# and the continuation lines (a tab first)
ENTRY = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+ \S+ \[(\d+)\] (.*?): ([A-Z]+\d?):  (.*)$")
# the tools' own sessions (the backup's pg_dump, psql): their statements are not the program's
TOOLS = {"pg_dump", "pg_restore", "psql", "pg_dumpall"}
STATEMENT = re.compile(r"^(?:statement|execute [^:]+): (.*)$", re.S)
DRIVER_EXECUTE = re.compile(r"^\s*EXECUTE\s+(\w+)\s*\(", re.I)
PREPARE = re.compile(r"^\s*PREPARE\s+(\w+)(?:\s*\([^)]*\))?\s+AS\s+", re.I)
TOKEN = re.compile(
    r"(?P<comment>/\*.*?\*/|--[^\n]*)"
    r"|(?P<string>[EeBbXxNn]?'(?:[^']|'')*'|\$(?P<tag>[A-Za-z_]*)\$.*?\$(?P=tag)\$)"
    r"|(?P<ident>\"(?:[^\"]|\"\")*\"|[A-Za-z_\u0080-\uffff][A-Za-z0-9_$\u0080-\uffff]*)"
    r"|(?P<param>\$\d+)"
    r"|(?P<number>(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)"
    r"|(?P<space>\s+)"
    r"|(?P<other>.)",
    re.S)
LITERAL = ("string", "number")
OPERATOR = set("=<>!(-+")
# a keyword between a column and its literal: the column is taken with it ("LfdNr IN(", "Name1 LIKE")
KEYWORDS = {"IN", "LIKE", "ILIKE", "BETWEEN", "AND", "OR", "IS", "NOT", "ANY", "ALL", "SIMILAR", "TO", "ESCAPE"}
JOINED = "\x00"
# the sizes of a type are no values: "VARCHAR(50)", "NUMERIC(15,2)"
TYPES = {"VARCHAR", "CHAR", "CHARACTER", "VARYING", "NUMERIC", "DECIMAL", "TIMESTAMP", "TIME", "INTERVAL", "BIT",
         "FLOAT"}
# what begins a statement the tests write themselves (tests/support: testsupport::testaufbau)
MARKER = "/* Testaufbau */"
# the program's sources may not hold the mark's word at all, in any case, however its text is put together
WORD = "testaufbau"
# statements Qt's PostgreSQL driver sends of its own accord when it opens a connection, literals and all
DRIVER = {
    "SET DATESTYLE TO 'ISO'",
    "SET CLIENT_ENCODING TO 'UNICODE'",
    "SELECT '\\\\' x",   # whether the server takes a backslash as it stands
}


def tokens(sql):
    for m in TOKEN.finditer(sql):
        if m.lastgroup not in ("comment", "space"):
            yield m.lastgroup, m.group()


def texts(toks):
    """The tokens' texts, a parameter as the code writes it ("$1" is "?")."""
    return tuple("?" if kind == "param" else text for kind, text in toks)


def shape(sql):
    """The text with every literal as '?' (comments dropped, runs of space made one)."""
    out = []
    for m in TOKEN.finditer(sql):
        kind = m.lastgroup
        if kind == "comment":
            continue
        if kind == "space":
            out.append(" ")
        elif kind in LITERAL:
            out.append("?")
        else:
            out.append(m.group())
    return "".join(out).strip()


class Literal:
    """A literal with what stands just before it: a name, a keyword, the operator ("LfdNr IN (4": LfdNr, IN,
    "(", 4). An element of a list ("IN (1, 2)", "VALUES (3, 'x')") stands by what stands before the list. The
    name is JOINED where a source string begins before the literal or has an arg() placeholder there: the
    code joins a name in at run time. `sql_after`: more SQL follows in the same text."""

    def __init__(self, name, keyword, op, text, sql_after, texts=(), at=(0, 0, 0)):
        self.name, self.keyword, self.op, self.text, self.sql_after = name, keyword, op, text, sql_after
        # the texts of the statement's tokens, and where the keyword, the operator and the literal begin
        self.texts, (self.keyword_at, self.op_at, self.literal_at) = texts, at

    def place(self, keyword=True):
        """Where the literal with what keys it begins: its keyword, else its operator, else its sign."""
        return self.keyword_at if keyword and self.keyword else self.op_at if self.op else self.literal_at

    def key(self, name=None, keyword=None):
        return f"{self.name if name is None else name} {self.keyword if keyword is None else keyword}{self.op}{self.text}"

    def __str__(self):
        name = self.name.replace(JOINED, "")
        return (name + (" " + self.keyword if self.keyword else "") + (self.op or " ") + self.text).strip()

    def type_size(self):
        return self.name.upper() in TYPES and self.op == "("


def keyed_literals(sql):
    """Every literal of a text, those in a function body ($$...$$) too: the body is SQL as well."""
    toks = list(tokens(sql))
    words = texts(toks)
    for i, (kind, text) in enumerate(toks):
        if kind not in LITERAL:
            continue
        if text.startswith("$"):
            yield from keyed_literals(text[text.index("$", 1) + 1:text.rindex("$", 0, len(text) - 1)])
            continue
        j = i - 1
        # a sign belongs to its number; the elements before this one in a list are passed over
        while j >= 0 and toks[j][1] in ("-", "+"):
            j -= 1
        while j >= 1 and toks[j][1] == "," and toks[j - 1][0] in LITERAL:
            j -= 2
            while j >= 0 and toks[j][1] in ("-", "+"):
                j -= 1
        op = ""
        while j >= 0 and toks[j][0] == "other" and toks[j][1] in OPERATOR:
            op = toks[j][1] + op
            j -= 1
        op_at = j + 1
        keyword = ""
        if j >= 0 and toks[j][0] == "ident" and toks[j][1].upper() in KEYWORDS:
            keyword = toks[j][1]
            j -= 1
        if j >= 0 and toks[j][0] == "ident":
            name = toks[j][1]
        elif j < 0 or (toks[j][0] == "number" and j >= 1 and toks[j - 1][1] == "%"):
            name = JOINED
        else:
            name = ""
        sign = toks[i - 1][1] if i > 0 and toks[i - 1][1] in ("-", "+") else ""
        yield Literal(name, keyword, op, sign + text, i + 1 < len(toks) and toks[i + 1][0] not in LITERAL,
                      words, (j + 1, op_at, i - len(sign)))


CPP_STRINGS = re.compile(r'"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*')
CPP_PART = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
CPP_ESCAPE = re.compile(r"\\(u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|x[0-9A-Fa-f]{1,2}|.)")


def cpp_char(escape):
    c = escape.group(1)
    if c[0] in "uUx" and len(c) > 1:
        return chr(int(c[1:], 16))
    return {"n": "\n", "r": "\r", "t": "\t"}.get(c, c)


def placed(lit, start):
    """The text of the source from `start` (where its literal with what keys it begins) up to its end or its
    next arg() placeholder: what the statement must go on with for the literal to be that one."""
    end = len(lit.texts)
    for k in range(lit.literal_at + 1, end - 1):
        if lit.texts[k] == "%" and lit.texts[k + 1].isdigit():
            end = k
            break
    return lit.texts[start:end]


class Code:
    """What the program's sources write: the literals of the SQL in their C++ string literals, keyed as
    Literal keys them, where a name is joined in before them with the text they stand in, and the program's
    whole string constants. `marked`: the files that hold MARKER."""

    def __init__(self, folders):
        self.keys, self.constants, self.marked = set(), set(), []
        self.places = defaultdict(set)   # key of a literal after a joined-in name -> the texts it goes on with
        for folder in folders:
            for root, _, files in os.walk(folder):
                for name in sorted(files):
                    if not name.endswith((".cpp", ".h")):
                        continue
                    path = os.path.join(root, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        text = f.read()
                    strings = [CPP_ESCAPE.sub(cpp_char, "".join(CPP_PART.findall(m.group())))
                               for m in CPP_STRINGS.finditer(text)]
                    # the mark's word anywhere, also built from several literals ("/* Test" "aufbau */")
                    if WORD in text.lower() or WORD in "".join(strings).lower():
                        self.marked.append(path)
                    for s in strings:
                        self.constants.add(s)
                        for lit in keyed_literals(s):
                            if lit.name != JOINED:
                                self.keys.add(lit.key())
                            # a bare literal at the start of a text counts only with SQL after it ("12 * ")
                            elif lit.keyword or lit.op or lit.sql_after:
                                self.places[lit.key()].add(placed(lit, lit.place()))

    def joined(self, lit, key, start):
        """The literal stands where a source string that begins with it (after a name the code joins in)
        puts it, and the statement goes on as that string does."""
        return any(lit.texts[start:start + len(p)] == p for p in self.places.get(key, ()))

    def writes(self, lit):
        if lit.type_size() or lit.key() in self.keys:
            return True
        # after a name the code joins in at run time: by the keyword, operator or SQL the code wrote beside it
        if self.joined(lit, lit.key(JOINED), lit.place()) or \
                (lit.op and self.joined(lit, lit.key(JOINED, ""), lit.op_at)) or \
                self.joined(lit, Literal(JOINED, "", "", lit.text, True).key(), lit.literal_at):
            return True
        # a constant of the program joined in between quotes, after an operator
        return lit.op != "" and lit.text.startswith("'") and lit.text[1:-1].replace("''", "'") in self.constants


def loop_positions(literals):
    """The positions a loop over the code's own list writes into one statement ("CASE k.Nr WHEN 1 THEN ?
    WHEN 2 THEN ?", "... THEN 0 ... THEN 1 ..."): after WHEN or THEN, 0 or 1 up to n without a gap."""
    runs = defaultdict(set)
    for lit in literals:
        if lit.name.upper() in ("WHEN", "THEN") and not lit.op and lit.text.isdigit():
            runs[lit.name.upper()].add(int(lit.text))
    out = set()
    for name, numbers in runs.items():
        if len(numbers) > 1 and numbers in (set(range(1, max(numbers) + 1)), set(range(0, max(numbers) + 1))):
            out |= {f"{name} {n}" for n in numbers}
    return out


class Unreadable(Exception):
    pass


def statements(paths):
    """Each statement's session and text as logged (continuation lines joined). Raises Unreadable on a line
    that is neither an entry nor a continuation, and when no statement was found."""
    found = 0
    for path in paths:
        current, pid = None, None
        # lines end at LF alone: a bound value in a DETAIL line may hold a lone CR
        with open(path, "rb") as f:
            for number, raw in enumerate(f, 1):
                line = raw.decode("utf-8", errors="replace")
                if line.startswith("\t"):
                    if current is not None:
                        current.append(line[1:])
                    continue
                if current is not None:
                    yield pid, "".join(current).rstrip("\n")
                    current = None
                m = ENTRY.match(line.rstrip("\n"))
                if not m:
                    if line.strip():
                        raise Unreadable(f"{path}:{number}: not in the server's line prefix: {line.strip()[:120]}")
                    continue
                if m.group(3) != "LOG" or m.group(2) in TOOLS:
                    continue
                s = STATEMENT.match(m.group(4))
                if s:
                    found += 1
                    current, pid = [s.group(1) + "\n"], m.group(1)
        if current is not None:
            yield pid, "".join(current).rstrip("\n")
    if not found:
        raise Unreadable("no statement in " + ", ".join(paths) + " (was the server started with --log-statements?)")


def main(paths, folders):
    code = Code(folders)
    driver = defaultdict(int)                       # shape of a driver EXECUTE with values -> count
    built = defaultdict(lambda: [0, set()])         # shape -> [count, literals that are no constant of the code]
    total = 0
    prepared = {}   # (session, name) -> the text the driver prepared
    for pid, sql in statements(paths):
        total += 1
        execute = DRIVER_EXECUTE.match(sql)
        if execute:
            driver[prepared.get((pid, execute.group(1)), shape(sql))] += 1
            continue
        prepare = PREPARE.match(sql)
        if prepare:
            sql = sql[prepare.end():]
            prepared[(pid, prepare.group(1))] = shape(sql)
        # a test's own statement, marked as one (the program's sources cannot hold the mark)
        if sql.strip() in DRIVER or sql.startswith(MARKER):
            continue
        literals = list(keyed_literals(sql))
        positions = loop_positions(literals)
        values = {str(lit) for lit in literals
                  if not code.writes(lit) and f"{lit.name.upper()} {lit.text}" not in positions}
        if values:
            text = shape(sql)
            built[text][0] += 1
            built[text][1] |= values
    found = 0
    for path in code.marked:
        print(f"the word of the tests' own mark {MARKER} in the program's source {path}")
    for text, n in sorted(driver.items(), key=lambda kv: -kv[1]):
        found += n
        print(f"{n:7d}  values written by the driver into EXECUTE of: {text[:300]}")
    for text, (n, values) in sorted(built.items(), key=lambda kv: -kv[1][0]):
        found += n
        print(f"{n:7d}  values made into the text (e.g. {' | '.join(sorted(values)[:4])[:160]}): {text[:300]}")
    print(f"{total} statements read, {found} with values in their text", file=sys.stderr)
    return 1 if found or code.marked else 0


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--sources", action="append")
    parser.add_argument("logs", nargs="+")
    args = parser.parse_args()
    try:
        sys.exit(main(args.logs, args.sources or [root + "/src"]))
    except (Unreadable, OSError) as e:
        print(f"pg-log-check: cannot read the log: {e}", file=sys.stderr)
        sys.exit(2)
