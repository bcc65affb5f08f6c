#!/usr/bin/env python3
"""Copies the rows of the results tables from a PostgreSQL database into a new SQLite file
made with the program's SQLite schema, so that the results check reads them as it reads the
rows the program stores in SQLite. Usage: pg_rows.py PORT DATABASE SCHEMA SQLITE_FILE"""

import sqlite3
import subprocess
import sys
from pathlib import Path

TABLES = ("workdata", "wastebook", "vehicledata", "vehiclemodel")


def psql(port, database, command):
    return subprocess.run(
        ["psql", "-h", "127.0.0.1", "-p", port, "-U", "postgres", "-d", database, "-X", "-q",
         "-v", "ON_ERROR_STOP=1", "-At", "-c", command],
        check=True, capture_output=True, text=True).stdout


def unescape(field):
    """A field of COPY's text format: \\N is null, backslash escapes otherwise."""
    if field == "\\N":
        return None
    out, i = [], 0
    escapes = {"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append(escapes.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def main():
    port, database, schema, target = sys.argv[1:5]
    Path(target).unlink(missing_ok=True)
    with sqlite3.connect(target) as lite:
        lite.executescript(Path(schema).read_text())
        for table in TABLES:
            columns = psql(port, database,
                           "select column_name from information_schema.columns where "
                           f"table_name = '{table}' order by ordinal_position").split("\n")
            columns = [c for c in columns if c]
            rows = psql(port, database, f"copy {table} to stdout").split("\n")
            names = ",".join(f'"{c}"' for c in columns)
            marks = ",".join("?" for _ in columns)
            for row in rows:
                if row:
                    lite.execute(f"insert into {table} ({names}) values ({marks})",
                                 [unescape(f) for f in row.split("\t")])
    return 0


if __name__ == "__main__":
    sys.exit(main())
