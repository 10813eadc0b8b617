#!/usr/bin/env python3
"""Reads the log of the test server (started with log_statement=all) and fails, naming them, on statements
that carry values in their text instead of binding them.

Two kinds count:
- EXECUTE name (values): a statement prepared by Qt's PostgreSQL driver, whose bound values the driver writes
  escaped into the EXECUTE text. A statement bound through libpq is logged as "execute <name>: ..." with its
  values apart ("DETAIL:  parameters: ..."), never in the text.
- Literals that are values: a statement text that the run sent with different quoted or numeric literals in
  the same place (the same text once the literals are taken out), so the literal was built into the text
  from a value. A literal that is the same every time ("LIMIT 1", "ErlKz='J'") is a constant of the code.
Statements that take no parameters at all (schema statements, transaction control, SET) are not read for
literals.

    scripts/pg-log-check.py SERVER_LOG [...]      exit 0: none found; 1: the statements found, on stdout
"""
import re
import sys
from collections import defaultdict

# "2026-12-13 19:00:00.123 UTC [1234] LOG:  statement: ..." and the continuation lines (a tab first)
ENTRY = re.compile(r"^\S+ \S+ \S+ \[\d+\] (?:\S+@\S+ )?([A-Z]+):  (.*)$")
STATEMENT = re.compile(r"^(?:statement|execute [^:]+): (.*)$", re.S)
DRIVER_EXECUTE = re.compile(r"^\s*EXECUTE\s+\w+\s*\(", re.I)
PREPARE = re.compile(r"^\s*PREPARE\s+\w+(?:\s*\([^)]*\))?\s+AS\s+", re.I)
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


def statements(paths):
    """Each statement's text as logged (continuation lines joined)."""
    for path in paths:
        current = None
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("\t") and current is not None:
                    current.append(line[1:])
                    continue
                if current is not None:
                    yield "".join(current).rstrip("\n")
                    current = None
                m = ENTRY.match(line)
                if not m or m.group(1) != "LOG":
                    continue
                s = STATEMENT.match(m.group(2))
                if s:
                    current = [s.group(1) + "\n"]
        if current is not None:
            yield "".join(current).rstrip("\n")


def main(paths):
    driver = defaultdict(int)             # shape of a driver EXECUTE with values -> count
    seen = defaultdict(lambda: defaultdict(int))   # shape -> literals -> count
    total = 0
    for sql in statements(paths):
        total += 1
        if DRIVER_EXECUTE.match(sql):
            driver[shape(sql)[0]] += 1
            continue
        sql = PREPARE.sub("", sql, count=1)
        first = re.match(r"\s*([A-Za-z]+)", sql)
        if first and first.group(1).upper() in UTILITY:
            continue
        text, literals = shape(sql)
        if literals:
            seen[text][literals] += 1
    found = 0
    for text, n in sorted(driver.items(), key=lambda kv: -kv[1]):
        found += n
        print(f"{n:7d}  values written into the statement by the driver: {text[:300]}")
    for text, variants in sorted(seen.items(), key=lambda kv: -sum(kv[1].values())):
        if len(variants) < 2:
            continue
        n = sum(variants.values())
        found += n
        examples = " | ".join(", ".join(v) for v in list(variants)[:3])
        print(f"{n:7d}  literals that change from run to run ({len(variants)} kinds, e.g. {examples[:160]}): {text[:300]}")
    print(f"{total} statements read, {found} with values in their text", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
