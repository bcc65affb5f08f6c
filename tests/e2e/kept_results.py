#!/usr/bin/env python3
"""The results journal and the results database from outside the program.

  kept_results.py lock DATABASE SECONDS GAP
      holds an exclusive lock on the SQLite file DATABASE for SECONDS, lets go for GAP seconds,
      and again, until it is ended (SIGTERM).
  kept_results.py apply JOURNAL DATABASE
      runs the statements JOURNAL keeps and has not marked done on DATABASE, in order, as the
      program's replay would: the records that check out, up to a torn end. Fails on anything
      else in the file. A test's seal request is no statement: the seal is the program's own,
      and is left out.
  kept_results.py same DATABASE EXPECTED
      fails unless the workdata and wastebook rows of both files are equal, column for column.
  kept_results.py plant JOURNAL STATEMENT
      keeps STATEMENT in JOURNAL as a result the program could not write yet (a new journal,
      or after the last record of one).
"""
import signal
import sqlite3
import sys
import time
import zlib


def lock(database, seconds, gap):
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    connection = sqlite3.connect(database, isolation_level=None)
    while True:
        connection.execute("begin exclusive")
        print(f"locked {time.time():.1f}", flush=True)
        time.sleep(seconds)
        connection.execute("commit")
        print(f"free {time.time():.1f}", flush=True)
        time.sleep(gap)


def records(data):
    """The records that check out and the offset where a torn end begins."""
    found = []
    at = 0
    while at < len(data):
        end = data.find(b"\n", at)
        if end < 0:
            break
        head = data[at:end].split(b" ")
        if len(head) != 4:
            raise SystemExit(f"journal: no record at byte {at}")
        kind, sequence, length, crc = head
        length = int(length)
        payload = data[end + 1:end + 1 + length]
        if end + 1 + length >= len(data):
            break
        if data[end + 1 + length:end + 2 + length] != b"\n" or \
                zlib.crc32(b" ".join(head[:3]) + b"\n" + payload) != int(crc, 16):
            raise SystemExit(f"journal: a damaged record at byte {at}")
        found.append((kind.decode(), int(sequence), payload))
        at = end + 2 + length
    return found, at


def apply(journal, database):
    with open(journal, "rb") as f:
        data = f.read()
    found, whole = records(data)
    pending = {}
    for kind, sequence, payload in found:
        if kind in ("S", "O"):
            pending[sequence] = payload
        elif kind == "D":
            pending.pop(sequence, None)
    connection = sqlite3.connect(database, isolation_level=None)
    seals = 0
    for sequence in sorted(pending):
        statement = pending[sequence].decode("utf-8")
        if statement.startswith("seal test "):
            seals += 1
            continue
        connection.executescript(statement)
    print(f"journal: {len(found)} records, {len(pending)} pending ({seals} seal requests), "
          f"{len(data) - whole} torn bytes at the end")


def plant(journal, statement):
    try:
        with open(journal, "rb") as f:
            found, whole = records(f.read())
    except FileNotFoundError:
        found, whole = [], 0
    sequence = max((s for _, s, _ in found), default=0) + 1
    payload = statement.encode("utf-8")
    head = f"S {sequence} {len(payload)}".encode()
    crc = zlib.crc32(head + b"\n" + payload)
    with open(journal, "r+b" if whole else "wb") as f:
        f.seek(whole)
        f.truncate()
        f.write(head + f" {crc:08x}\n".encode() + payload + b"\n")
    print(f"journal: kept as entry {sequence}")


def rows(database):
    connection = sqlite3.connect(database)
    found = {}
    for table in ("workdata", "wastebook"):
        cursor = connection.execute(f'select * from {table} order by "RegisterNumber"')
        names = [d[0] for d in cursor.description]
        found[table] = [dict(zip(names, row)) for row in cursor.fetchall()]
    return found


def same(database, expected):
    got, want = rows(database), rows(expected)
    differences = []
    for table in want:
        if len(got[table]) != len(want[table]):
            differences.append(f"{table}: {len(got[table])} rows, expected {len(want[table])}")
            continue
        for g, w in zip(got[table], want[table]):
            for column in w:
                if g[column] != w[column]:
                    differences.append(f"{table}.{column}: {g[column]!r}, expected {w[column]!r}")
    for line in differences:
        print(line, file=sys.stderr)
    return 1 if differences else 0


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "lock" and len(sys.argv) == 5:
        lock(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]))
    elif command == "apply" and len(sys.argv) == 4:
        apply(sys.argv[2], sys.argv[3])
    elif command == "same" and len(sys.argv) == 4:
        return same(sys.argv[2], sys.argv[3])
    elif command == "plant" and len(sys.argv) == 4:
        plant(sys.argv[2], sys.argv[3])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
