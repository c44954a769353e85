#!/usr/bin/env python3
"""The firmware model against Python's integers.

Writes programs that call every modelled routine on random operands and on
the edge values of each width (1, 2 and 4 bytes), with a stimulus file whose
expectations Python computes, and runs them with `simulate --model=firmware`:
every expectation must hold, with the entry table (/E) and without. With
--routines=FILE the same programs run again with those routine models in
place of the built-in ones, in both layouts, and each trace must be the
built-in model's of the same layout.

  firmware_model_oracle.py SIMULATE WORK_FOLDER [--routines=FILE.asm] [--seed=N]
"""
import os
import random
import subprocess
import sys

SCANS = 6
SCAN_MS = 10
FLAG_BITS = {"F.C": 0, "F.E": 1, "F.<": 2, "F.=": 3, "F.>": 4}


def edges(n):
    m = 1 << (8 * n)
    return [0, 1, 2, 9, 10, m - 1, m - 2, m >> 1, (m >> 1) - 1, (m >> 1) + 1]


def value(rng, n):
    roll = rng.random()
    if roll < 0.35:
        return rng.choice(edges(n))
    if roll < 0.5:
        return rng.randrange(0, 200) % (1 << (8 * n))
    return rng.getrandbits(8 * n)


def bcd(v, n):
    out = 0
    for i in range(2 * n):
        out |= (v % 10) << (4 * i)
        v //= 10
    return out


def bcd_value(rng, n):
    if rng.random() < 0.7:
        return bcd(rng.randrange(10 ** (2 * n)), n)
    return rng.getrandbits(8 * n)


def unbcd(v, n):
    nibbles = [(v >> (4 * i)) & 15 for i in range(2 * n)]
    if any(d > 9 for d in nibbles):
        return None
    return sum(d * 10 ** i for i, d in enumerate(nibbles))


def signed(v, n):
    return v - (1 << (8 * n)) if v >> (8 * n - 1) else v


def outcome(a, b):
    return {"F.<": int(a < b), "F.=": int(a == b), "F.>": int(a > b)}


class Program:
    """Statements in one rung of `LD F.1`, operands M (sources) and H
    (destinations, flags), and per scan the writes and expectations."""

    def __init__(self, name):
        self.name = name
        self.lines = ["ld F.1"]
        self.next_m = 0
        self.next_h = 0
        self.sets = [[] for _ in range(SCANS)]
        self.expects = [[] for _ in range(SCANS)]
        self.watch = []

    def m(self, n):
        at = self.next_m
        self.next_m += n
        return at

    def h(self, n):
        at = self.next_h
        self.next_h += n
        if n in (2, 4):
            self.watch.append(f"H.{at}:{n}")
        else:
            self.watch += [f"H.{at + i}" for i in range(n)]
        return at

    def flags(self):
        """Copies the flags into a byte of H and starts the rung again."""
        at = self.h(1)
        for flag, bit in FLAG_BITS.items():
            self.lines += [f"ld {flag}", f"out H.{at}.{bit}"]
        self.lines.append("ld F.1")
        return at

    def set(self, scan, area, at, n, v):
        self.sets[scan].append(f"{area}.{at}:{n}={v}" if n > 1 else f"{area}.{at}={v}")

    def expect(self, scan, text):
        self.expects[scan].append(text)

    def expect_value(self, scan, at, n, v):
        self.expect(scan, f"H.{at}:{n}={v}" if n > 1 else f"H.{at}={v}")

    def expect_flags(self, scan, at, flags):
        for flag, v in flags.items():
            self.expect(scan, f"H.{at}.{FLAG_BITS[flag]}={v}")

    def source(self):
        return "\n".join(self.lines + ["END"]) + "\n"

    def stimulus(self):
        out = ["watch " + " ".join(self.watch)]
        for scan in range(SCANS):
            t = scan * SCAN_MS
            for i in range(0, len(self.sets[scan]), 12):
                out.append(f"at {t}ms " + " ".join(self.sets[scan][i:i + 12]))
            for i in range(0, len(self.expects[scan]), 12):
                out.append(f"at {t}ms expect " + " ".join(self.expects[scan][i:i + 12]))
        out.append(f"end {SCANS * SCAN_MS}ms")
        return "\n".join(out) + "\n"


# Three-operand forms: (mnemonic, width, result or None to keep D, flags).
def three_operand(op, a, b, n):
    m = 1 << (8 * n)
    if op == "ADD":
        return (a + b) % m, {"F.C": int(a + b >= m)}
    if op == "SUB":
        return (a - b) % m, {"F.C": int(a < b)}
    if op == "MUL":
        return (a * b) % m, {"F.C": int(a * b >= m)}
    if op == "DIV":
        return (None, {"F.E": 1}) if b == 0 else (a // b, {"F.E": 0})
    raise ValueError(op)


def add_arithmetic(p, rng):
    for op in ["ADD", "SUB", "MUL", "DIV"]:
        for n in [1, 2, 4]:
            a_at, b_at, d_at = p.m(n), p.m(n), p.h(n)
            p.lines.append(f"{op}{n} H.{d_at} M.{a_at} M.{b_at}")
            f_at = p.flags()
            for scan in range(SCANS):
                a, b, kept = value(rng, n), value(rng, n), value(rng, n)
                if op == "DIV" and scan == 0:
                    b = 0
                p.set(scan, "M", a_at, n, a)
                p.set(scan, "M", b_at, n, b)
                p.set(scan, "H", d_at, n, kept)
                result, flags = three_operand(op, a, b, n)
                p.expect_value(scan, d_at, n, kept if result is None else result)
                p.expect_flags(scan, f_at, flags)


def add_unary(p, rng):
    for n in [1, 2, 4]:
        m = 1 << (8 * n)
        for op in ["MOV", "ABS", "BINBCD", "BCDBIN"]:
            a_at, d_at = p.m(n), p.h(n)
            p.lines.append(f"{op}{n} H.{d_at} M.{a_at}")
            f_at = p.flags() if op in ("BINBCD", "BCDBIN") else None
            for scan in range(SCANS):
                a = bcd_value(rng, n) if op == "BCDBIN" else value(rng, n)
                if op == "BINBCD" and scan < 2:
                    a = [10 ** (2 * n) - 1, 10 ** (2 * n)][scan] % m
                kept = value(rng, n)
                p.set(scan, "M", a_at, n, a)
                p.set(scan, "H", d_at, n, kept)
                if op == "MOV":
                    result, flags = a, {}
                elif op == "ABS":
                    result, flags = abs(signed(a, n)) % m, {}
                elif op == "BINBCD":
                    result, flags = (bcd(a, n), {"F.E": 0}) if a < 10 ** (2 * n) else (None, {"F.E": 1})
                else:
                    v = unbcd(a, n)
                    result, flags = (v, {"F.E": 0}) if v is not None else (None, {"F.E": 1})
                p.expect_value(scan, d_at, n, kept if result is None else result)
                if f_at is not None:
                    p.expect_flags(scan, f_at, flags)
        for op in ["INC", "DEC", "NEG"]:
            d_at = p.h(n)
            p.lines.append(f"{op}{n} H.{d_at}")
            for scan in range(SCANS):
                d = value(rng, n)
                p.set(scan, "H", d_at, n, d)
                p.expect_value(scan, d_at, n, {"INC": d + 1, "DEC": d - 1, "NEG": -d}[op] % m)
        a_at, b_at = p.m(n), p.m(n)
        p.lines.append(f"CMP{n} M.{a_at} M.{b_at}")
        f_at = p.flags()
        for scan in range(SCANS):
            a = value(rng, n)
            b = a if scan % 3 == 0 else value(rng, n)
            p.set(scan, "M", a_at, n, a)
            p.set(scan, "M", b_at, n, b)
            p.expect_flags(scan, f_at, outcome(a, b))


def add_bytes(p, rng):
    for op in ["ANDB", "ORB", "XORB"]:
        a_at, b_at, d_at = p.m(1), p.m(1), p.h(1)
        p.lines.append(f"{op} H.{d_at} M.{a_at} M.{b_at}")
        for scan in range(SCANS):
            a, b = value(rng, 1), value(rng, 1)
            p.set(scan, "M", a_at, 1, a)
            p.set(scan, "M", b_at, 1, b)
            p.expect_value(scan, d_at, 1, {"ANDB": a & b, "ORB": a | b, "XORB": a ^ b}[op])
    d_at = p.h(1)
    p.lines.append(f"CPLB H.{d_at}")
    for scan in range(SCANS):
        d = value(rng, 1)
        p.set(scan, "H", d_at, 1, d)
        p.expect_value(scan, d_at, 1, d ^ 0xFF)


def add_blocks(p, rng):
    size = 6
    for count in [0, 1, 4, size]:
        src, dst = p.m(size), p.h(size)
        p.lines.append(f"MOVBLK H.{dst} M.{src} K.{count}")
        for scan in range(SCANS):
            s = [value(rng, 1) for _ in range(size)]
            d = [value(rng, 1) for _ in range(size)]
            for i in range(size):
                p.set(scan, "M", src + i, 1, s[i])
                p.set(scan, "H", dst + i, 1, d[i])
                p.expect_value(scan, dst + i, 1, s[i] if i < count else d[i])
        clr = p.h(size)
        p.lines.append(f"RESMEM H.{clr} K.{count}")
        for scan in range(SCANS):
            for i in range(size):
                d = value(rng, 1)
                p.set(scan, "H", clr + i, 1, d)
                p.expect_value(scan, clr + i, 1, 0 if i < count else d)
        one, two = p.m(size), p.m(size)
        p.lines.append(f"CMPBLK M.{one} M.{two} K.{count}")
        f_at = p.flags()
        for scan in range(SCANS):
            a = [value(rng, 1) for _ in range(size)]
            b = list(a)
            if scan % 2 and count:
                i = rng.randrange(count)
                b[i] = value(rng, 1)
            for i in range(size):
                p.set(scan, "M", one + i, 1, a[i])
                p.set(scan, "M", two + i, 1, b[i])
            p.expect_flags(scan, f_at, outcome(a[:count], b[:count]))


def add_registers(p, rng):
    for op in ["ADD", "SUB", "MUL", "DIV", "CMP"]:
        for n, k, j in [(1, 2, 4), (2, 2, 2), (4, 4, 4), (4, 1, 1)]:
            a_at, b_at = p.m(n), p.m(k)
            p.lines += [f"RCL{n} M.{a_at}", f"RCL{k} M.{b_at}", op]
            d_at = p.h(j) if op != "CMP" else None
            if d_at is not None:
                p.lines.append(f"STO{j} H.{d_at}")
            f_at = p.flags()
            for scan in range(SCANS):
                y, x = value(rng, n), value(rng, k)
                if op == "DIV" and scan == 0:
                    x = 0
                p.set(scan, "M", a_at, n, y)
                p.set(scan, "M", b_at, k, x)
                if op == "CMP":
                    p.expect_flags(scan, f_at, outcome(y, x))
                    continue
                result, flags = three_operand(op, y, x, 4)
                stored = x if result is None else result
                p.expect_value(scan, d_at, j, stored % (1 << (8 * j)))
                p.expect_flags(scan, f_at, flags)


def programs(rng):
    made = []
    for name, fill in [("ARITH", add_arithmetic), ("UNARY", add_unary), ("BYTES", add_bytes),
                       ("BLOCKS", add_blocks), ("REGS", add_registers)]:
        p = Program(name)
        fill(p, rng)
        p.lines.append("END")
        made.append(p)
    return made


def run(simulate, folder, name, extra):
    csv = f"{folder}/{name}-{'E' if '/E' in extra else 'D'}{'H' if any('--routines' in e for e in extra) else ''}.CSV"
    args = [simulate, "--model=firmware", "--quiet", f"--csv={csv}", "--every-scan"]
    args += extra + [f"{folder}/{name}"]
    done = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        print(" ".join(args), file=sys.stderr)
        print(done.stdout[-3000:], done.stderr[-6000:], file=sys.stderr)
    return done.returncode == 0, open(csv).read() if done.returncode in (0, 1) else ""


def main():
    simulate, folder = sys.argv[1], sys.argv[2]
    routines = next((a.split("=", 1)[1] for a in sys.argv[3:] if a.startswith("--routines=")), None)
    seed = int(next((a.split("=", 1)[1] for a in sys.argv[3:] if a.startswith("--seed=")), "20"))
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(seed)
    ok = True
    for p in programs(rng):
        with open(f"{folder}/{p.name}.PRG", "w") as f:
            f.write(p.source())
        with open(f"{folder}/{p.name}.SIM", "w") as f:
            f.write(p.stimulus())
        good, built_in = run(simulate, folder, p.name, ["/E"])
        ok &= good
        good, direct = run(simulate, folder, p.name, [])
        ok &= good
        if routines:
            for layout, built in (["/E"], built_in), ([], direct):
                good, hand = run(simulate, folder, p.name, layout + [f"--routines={routines}"])
                ok &= good
                if hand != built:
                    print(f"{p.name} {' '.join(layout)}: the traces of the two models differ", file=sys.stderr)
                    ok = False
    print("every expectation holds" if ok else "some expectations failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
