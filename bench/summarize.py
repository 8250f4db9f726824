#!/usr/bin/env python3
"""Reads the JSON files that bench/run-all wrote and sets each figure beside
its goal. Usage: summarize.py RESULTS_DIR"""
import json
import os
import sys

folder = sys.argv[1]


def medians(name):
    path = os.path.join(folder, name + ".json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            out[b["run_name"]] = b
    return out


def ms(b, key):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b[key] * scale


def verdict(value, goal):
    return "meets" if value <= goal else "MISSES"


def line(text):
    print("  " + text)


print("Goals (medians; CPU = time on the benchmark's thread, steadier than wall time here)")

g = medians("generate")
if g:
    c, f = g.get("CreateMemo_defaults"), g.get("Floor_setPlainText_defaults")
    if c and f:
        r_cpu, r_wall = ms(c, "cpu_time") / ms(f, "cpu_time"), ms(c, "real_time") / ms(f, "real_time")
        print("1. Generation on the defaults: CreateMemo / setPlainText alone")
        line("CreateMemo %.1f us CPU (%.1f us wall), floor %.1f us CPU (%.1f us wall)"
             % (ms(c, "cpu_time") * 1e3, ms(c, "real_time") * 1e3,
                ms(f, "cpu_time") * 1e3, ms(f, "real_time") * 1e3))
        line("ratio %.2f CPU, %.2f wall; goal <= 1.2: %s" % (r_cpu, r_wall, verdict(r_cpu, 1.2)))

g = medians("growth")
if g:
    print("2. Growth: CreateMemo with N rows in each of the four lists")
    for kind in ("CreateMemo_rows", "EmitFile_rows", "Floor_setPlainText_rows"):
        rows = {n: g.get("%s/%d" % (kind, n)) for n in (1000, 10000, 100000)}
        if not all(rows.values()):
            continue
        ips = ", ".join("%d: %.0f rows/s" % (n, b.get("items_per_second", 0)) for n, b in rows.items())
        r = ms(rows[100000], "cpu_time") / ms(rows[10000], "cpu_time")
        line("%-24s %s; 100000/10000 = %.1fx CPU (goal <= 12: %s)" % (kind, ips, r, verdict(r, 12)))
    path = os.path.join(folder, "growth.json")
    with open(path) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("aggregate_name") == "BigO" or b["name"].endswith("_BigO"):
                line("%-24s fitted complexity %s" % (b["name"], b.get("big_o", "?")))

g = medians("lists")
if g:
    print("3. List editors: 100000 rows against 100 (wall time of the press and its repaint)")
    for grid in ("StringGrid1", "StringGrid2", "StringGrid3", "StringGrid4"):
        parts = []
        for op, goal in (("ADD", 2.0), ("DELETE", None)):
            wheres = [""] if op == "ADD" else ["/row:first", "/row:middle", "/row:last"]
            for where in wheres:
                small = g.get("%s/%s/rows:100%s/manual_time" % (op, grid, where))
                big = g.get("%s/%s/rows:100000%s/manual_time" % (op, grid, where))
                if small and big:
                    r = ms(big, "real_time") / ms(small, "real_time")
                    text = "%s%s %.0f->%.0f us (%.1fx)" % (op, where.replace("/row:", " "),
                                                        ms(small, "real_time") * 1e3,
                                                        ms(big, "real_time") * 1e3, r)
                    if goal:
                        text += " goal <= %.0f: %s" % (goal, verdict(r, goal))
                    parts.append(text)
        line("%s: %s" % (grid, "; ".join(parts)))
    fs = g.get("FormShow/defaults/manual_time")
    if fs:
        line("FormShow: %.1f us" % (ms(fs, "real_time") * 1e3))

g = medians("save")
if g:
    s, f, fs = g.get("Save_writePath"), g.get("Floor_QFile"), g.get("Floor_QFile_fsync")
    if s and f:
        print("4. Saving a 10 MB memo: fileBytes + writeFile / QFile write of the same bytes")
        line("write path %.1f ms wall (fileBytes %.1f, writeFile %.1f); QFile %.1f ms; QFile+fsync %.1f ms"
             % (ms(s, "real_time"), ms(g["Part_fileBytes"], "real_time"),
                ms(g["Part_writeFile"], "real_time"), ms(f, "real_time"), ms(fs, "real_time")))
        r = ms(s, "real_time") / ms(f, "real_time")
        line("ratio %.1f (goal <= 1.5: %s); against QFile+fsync %.1f"
             % (r, verdict(r, 1.5), ms(s, "real_time") / ms(fs, "real_time")))

g = {**medians("open"), **medians("open_size")}
if g:
    # The reader runs on a thread of its own: the open's figures are wall times.
    def named(name):
        for key in (name, name + "/real_time", name + "/iterations:3/real_time"):
            if key in g:
                return g[key]
        return None

    def wall(name):
        return ms(named(name), "real_time")

    c = named("Generate_defaults")
    print("6. Opening against generating the default file (wall)")
    for name in ("Open_defaults", "Open_debianSample", "OpenChecked_debianSample"):
        if c and named(name):
            r = wall(name) / wall("Generate_defaults")
            goal = "" if name.startswith("OpenChecked") else " (goal <= 3: %s)" % verdict(r, 3)
            line("%-25s %7.0f us, generate %5.0f us: %.2fx%s"
                 % (name, wall(name) * 1e3, wall("Generate_defaults") * 1e3, r, goal))
    print("7. Opening grows linearly: at most 12x for each tenfold (wall); peak memory")
    for kind, sizes in (("Open_servers", (10000, 100000)), ("Read_servers", (10000, 100000)),
                        ("Open_commandsOnALine", (1000, 10000, 100000)),
                        ("Memo_commandsOnALine", (1000, 10000, 100000)),
                        ("Open_size", (100, 1000, 10000, 16384)), ("Read_size", (100, 1000, 10000, 16384)),
                        ("Memo_size", (100, 1000, 10000, 16384))):
        rows = [(n, named("%s/%d" % (kind, n))) for n in sizes]
        if not all(b for _, b in rows):
            continue
        floor = kind.replace("Open_", "Memo_") if kind.startswith("Open_") else None
        for (n1, b1), (n2, b2) in zip(rows, rows[1:]):
            r = ms(b2, "real_time") / ms(b1, "real_time")
            goal = n2 / n1 * 1.2
            text = ("%-21s %6d: %9.1f ms, %6d: %9.1f ms: %.1fx for %.1fx (goal <= %.1f: %s)"
                    % (kind, n1, ms(b1, "real_time"), n2, ms(b2, "real_time"), r, n2 / n1, goal,
                       verdict(r, goal)))
            m1, m2 = named("%s/%d" % (floor, n1)), named("%s/%d" % (floor, n2))
            if floor and m1 and m2:
                rest = (ms(b2, "real_time") - ms(m2, "real_time")) / (ms(b1, "real_time") - ms(m1, "real_time"))
                text += "; without the memo's fill %.1fx" % rest
            line(text)
        for n, b in rows:
            if "peak_MiB_per_file_MiB" in b:
                line("%-21s %6d: peak %.0f MiB, %.1f MiB per MiB of file"
                     % (kind, n, b["peak_MiB"], b["peak_MiB_per_file_MiB"]))
    print("8. Eggdrop 1.10: its default file against 1.8's")
    for kind in ("Open_defaults", "Generate_defaults"):
        b18, b110 = named(kind), named(kind + "110")
        if b18 and b110:
            r = wall(kind + "110") / wall(kind)
            line("%-17s 1.10 %.0f us, 1.8 %.0f us: %.2fx (goal <= 1.2: %s)"
                 % (kind, wall(kind + "110") * 1e3, wall(kind) * 1e3, r, verdict(r, 1.2)))

g = medians("find")
if g:
    print("9. Finding a setting: one keystroke over every page")
    for kind in ("Match", "Keystroke/manual_time"):
        b = g.get(kind)
        if b:
            line("%-22s %.2f ms CPU, %.2f ms wall (goal <= 5 ms: %s)"
                 % (kind, ms(b, "cpu_time"), ms(b, "real_time"), verdict(ms(b, "cpu_time"), 5)))
    b = g.get("FirstUse/iterations:5/manual_time")
    if b:
        line("%-22s %.1f ms wall, the first Ctrl+F" % ("FirstUse", ms(b, "real_time")))

path = os.path.join(folder, "startup.txt")
if os.path.exists(path):
    print("5. Start-up (see startup.txt and callgrind.txt)")
    with open(path) as f:
        for l in f:
            if " / " in l:
                line(l.strip())
