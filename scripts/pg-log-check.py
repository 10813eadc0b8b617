#!/usr/bin/env python3
"""Reads the log of the test server (started with log_statement=all) and fails, naming them, on statements
that carry values in their text instead of binding them.

Two kinds count:
- EXECUTE name (values): a statement prepared by Qt's PostgreSQL driver, whose bound values the driver writes
  escaped into the EXECUTE text. A statement bound through libpq is logged as "execute <name>: ..." with its
  values apart ("DETAIL:  parameters: ..."), never in the text.
- Literals that are values: a statement sent with different quoted or numeric literals in the same place
  (the same text once the literals are taken out), where a changing literal, with the word before it, stands
  in no string literal of the sources (src/, tests/): a value made into text at run time
  ("WHERE LfdNr = " + QString::number(nr)). A constant of the code ("LIMIT 1", "ErlKz='J'", a test's own
  "WHERE LfdNr = 5" beside another test's "WHERE LfdNr = 2") stands in the sources as written. A value made
  into text only once goes unseen by this rule.
Statements that take no parameters at all (schema statements, transaction control, SET) are not read for
literals.

    scripts/pg-log-check.py SERVER_LOG [...]      exit 0: none found; 1: the statements found, on stdout
"""
import re
import sys
import os
from collections import defaultdict

# "2026-12-13 19:00:00.123 UTC [1234] application: LOG:  statement: ..." (log_line_prefix '%m [%p] %a: ')
# and the continuation lines (a tab first)
ENTRY = re.compile(r"^\S+ \S+ \S+ \[(\d+)\] (.*?): ([A-Z]+):  (.*)$")
# the tools' own sessions (the backup's pg_dump, psql): their statements are not the program's
TOOLS = {"pg_dump", "pg_restore", "psql", "pg_dumpall"}
STATEMENT = re.compile(r"^(?:statement|execute [^:]+): (.*)$", re.S)
DRIVER_EXECUTE = re.compile(r"^\s*EXECUTE\s+(\w+)\s*\(", re.I)
PREPARE = re.compile(r"^\s*PREPARE\s+(\w+)(?:\s*\([^)]*\))?\s+AS\s+", re.I)
# statements that cannot take parameters: their constants are the code's
UTILITY = {"BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE", "DEALLOCATE", "SET", "SHOW", "RESET", "CREATE",
           "ALTER", "DROP", "TRUNCATE", "LOCK", "VACUUM", "ANALYZE", "COMMENT", "GRANT", "REVOKE", "DISCARD",
           "START", "END", "CHECKPOINT", "LISTEN", "NOTIFY", "UNLISTEN"}
TOKEN = re.compile(
    r"(?P<comment>/\*.*?\*/|--[^\n]*)"
    r"|(?P<string>[EeBbXxNn]?'(?:[^']|'')*')"
    r"|(?P<ident>\"(?:[^\"]|\"\")*\"|[A-Za-z_\u0080-\uffff][A-Za-z0-9_$\u0080-\uffff]*)"
    r"|(?P<param>\$\d+)"
    r"|(?P<number>(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)"
    r"|(?P<space>\s+)"
    r"|(?P<other>.)",
    re.S)


def shape(sql):
    """The text with every literal as '?' (comments and runs of space made one), and the literals in order."""
    out, literals = [], []
    for m in TOKEN.finditer(sql):
        kind = m.lastgroup
        if kind == "comment":
            continue
        if kind == "space":
            out.append(" ")
        elif kind in ("string", "number"):
            out.append("?")
            literals.append(m.group())
        else:
            out.append(m.group())
    return "".join(out).strip(), tuple(literals)


CPP_STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def source_text(folders):
    """The text of every string literal in the C++ sources, one a line: what the code writes as it stands."""
    out = []
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                        out.extend(m.group(1).replace('\\"', '"').replace("\\\\", "\\") for m in CPP_STRING.finditer(f.read()))
    return "\n".join(out)


BEFORE = re.compile(r"([A-Za-z_][A-Za-z0-9_]*\s*(?:[=<>!]+\s*|\(\s*)?|[=<>!]+\s*)$")


def literals_with_context(sql):
    """Each literal with the word (and operator) just before it, as the statement was sent: "LfdNr = 5",
    "LIMIT 1", "BuchKZ LIKE 'P%'"."""
    for m in TOKEN.finditer(sql):
        if m.lastgroup in ("string", "number"):
            before = BEFORE.search(sql[max(0, m.start() - 40):m.start()])
            yield (before.group(1) if before else "") + m.group()


def statements(paths):
    """Each statement's session and text as logged (continuation lines joined)."""
    for path in paths:
        current, pid = None, None
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("\t") and current is not None:
                    current.append(line[1:])
                    continue
                if current is not None:
                    yield pid, "".join(current).rstrip("\n")
                    current = None
                m = ENTRY.match(line)
                if not m or m.group(3) != "LOG" or m.group(2) in TOOLS:
                    continue
                s = STATEMENT.match(m.group(4))
                if s:
                    current, pid = [s.group(1) + "\n"], m.group(1)
        if current is not None:
            yield pid, "".join(current).rstrip("\n")


def main(paths, folders):
    corpus = source_text(folders)
    driver = defaultdict(int)                       # shape of a driver EXECUTE with values -> count
    seen = defaultdict(lambda: defaultdict(int))    # shape -> literals with their context -> count
    total = 0
    prepared = {}   # (session, name) -> the text the driver prepared
    for pid, sql in statements(paths):
        total += 1
        execute = DRIVER_EXECUTE.match(sql)
        if execute:
            driver[prepared.get((pid, execute.group(1)), shape(sql)[0])] += 1
            continue
        prepare = PREPARE.match(sql)
        if prepare:
            sql = sql[prepare.end():]
            prepared[(pid, prepare.group(1))] = shape(sql)[0]
        first = re.match(r"\s*([A-Za-z]+)", sql)
        if first and first.group(1).upper() in UTILITY:
            continue
        text, literals = shape(sql)
        if literals:
            seen[text][tuple(literals_with_context(sql))] += 1
    found = 0
    for text, n in sorted(driver.items(), key=lambda kv: -kv[1]):
        found += n
        print(f"{n:7d}  values written by the driver into EXECUTE of: {text[:300]}")
    for text, variants in sorted(seen.items(), key=lambda kv: -sum(kv[1].values())):
        if len(variants) < 2:
            continue
        # the places whose literal changes from run to run, and of those the ones the code does not write
        kinds = list(variants)
        changing = [i for i in range(len(kinds[0])) if len({k[i] for k in kinds if i < len(k)}) > 1]
        built = sorted({k[i] for k in kinds for i in changing if i < len(k) and k[i] not in corpus})
        if not built:
            continue
        n = sum(variants.values())
        found += n
        print(f"{n:7d}  values made into the text (e.g. {' | '.join(built[:4])[:160]}): {text[:300]}")
    print(f"{total} statements read, {found} with values in their text", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main(sys.argv[1:], [root + "/src", root + "/tests"]))
