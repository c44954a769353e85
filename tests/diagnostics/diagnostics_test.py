"""The reports of `compile` read by third-party tools.

    TAVRO_COMPILE=... TAVRO_SOURCE_DIR=... /usr/bin/python3 diagnostics_test.py CASE

Cases: sarif (each log validates against the SARIF 2.1.0 schema, passes
the SARIF Multitool's default and GitHub rules but for the findings allowed
below, and puts each result where its fault is), check (--check writes and touches no file
and ends with 0, 3 or 4), hex (srec_cmp and python3-intelhex read NAME.HEX
of both variants as the object file's bytes), asm (every instruction of
NAME.ASL has the address, length and mnemonic that d52 finds in the same
bytes, over the whole code area, bank by bank in the 256-KB model).
"""
import json
import re
import os
import subprocess
import sys
import tempfile

COMPILE = os.environ["TAVRO_COMPILE"]
SOURCE_DIR = os.environ["TAVRO_SOURCE_DIR"]
PROGRAMS = os.path.join(SOURCE_DIR, "tests", "programs")
SCHEMA = os.path.join(SOURCE_DIR, "build", "sarif-schema", "sarif-2.1.0-rtm.5.json")
MULTITOOL = os.path.join(SOURCE_DIR, "build", "sarif-multitool", "node_modules", "@microsoft",
                         "sarif-multitool-linux", "Sarif.Multitool")

# The Multitool's findings that the logs keep, by rule and message, each with its reason.
ALLOWED_FINDINGS = {
    ("SARIF2002", "Note_Default"): "a message is the error list's text, not a message id with arguments",
    ("SARIF2003", "Note_Default"): "the compiled program need not be under version control",
    ("SARIF2006", "Note_Default"): "the test machine reaches no web address (the $schema URI)",
    ("SARIF2009", "Note_UseConventionalRuleIds"): "a warning's rule id is the -W name users type",
    ("SARIF2010", "Note_Default"): "no code snippets: the source stands beside the log",
    ("SARIF2011", "Note_Default"): "no context regions: the source stands beside the log",
    ("SARIF2012", "Note_ProvideHelpUri"): "no web page per rule: each rule carries its help text",
}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(args, cwd):
    p = subprocess.run([COMPILE] + args, cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def folder_with(names):
    """A fresh folder holding the named test programs and the parts they include."""
    work = tempfile.mkdtemp()
    for name in names + os.listdir(os.path.join(PROGRAMS, "lib")):
        src = os.path.join(PROGRAMS, name) if os.path.exists(os.path.join(PROGRAMS, name)) \
            else os.path.join(PROGRAMS, "lib", name)
        with open(src, "rb") as f, open(os.path.join(work, name), "wb") as g:
            g.write(f.read())
    return work


def where(result):
    """(uri, line, column) of a SARIF result's first location, or of a related location."""
    location = (result["locations"][0] if "locations" in result else result)["physicalLocation"]
    region = location.get("region", {})
    return location["artifactLocation"]["uri"], region.get("startLine"), region.get("startColumn")


def base_name(args):
    return args[-1]


def multitool_findings(folder, rule_kind):
    """(rule id, message id, where) of each finding of the Multitool's validate over the logs in `folder`."""
    check(os.path.isfile(MULTITOOL), "no SARIF Multitool at %s: run scripts/install-deps" % MULTITOOL)
    out = os.path.join(tempfile.mkdtemp(), "validation.sarif")
    args = [MULTITOOL, "validate", folder, "--output", out, "--log", "ForceOverwrite",
            "--level", "Error;Warning;Note"]
    if rule_kind:
        args += ["--rule-kind", rule_kind]
    # Invariant globalization: the tool then needs no ICU library.
    env = dict(os.environ, DOTNET_SYSTEM_GLOBALIZATION_INVARIANT="1", DOTNET_CLI_TELEMETRY_OPTOUT="1")
    p = subprocess.run(args, capture_output=True, env=env, timeout=120)
    check(p.returncode == 0 and os.path.isfile(out), "sarif-multitool validate failed: %s" % p.stdout.decode()[-2000:])
    with open(out) as f:
        results = json.load(f)["runs"][0]["results"]
    return [(r["ruleId"], r["message"]["id"],
             "%s %s" % (os.path.basename(r["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]),
                        (r["message"].get("arguments") or [""])[0]))
            for r in results]


def check_multitool(folder):
    for rule_kind in (None, "Gh"):
        findings = multitool_findings(folder, rule_kind)
        unexpected = [f for f in findings if f[:2] not in ALLOWED_FINDINGS]
        check(not unexpected, "sarif-multitool validate%s: %s" %
              (" --rule-kind " + rule_kind if rule_kind else "", "; ".join(" ".join(f) for f in unexpected[:10])))
        print("sarif-multitool validate%s: %d findings, each allowed" %
              (" --rule-kind " + rule_kind if rule_kind else "", len(findings)))


def check_log(what, log, validator, work, code, expected, notifications, successful):
    errors = sorted(validator.iter_errors(log), key=lambda e: list(e.path))
    check(not errors, "%s: the log breaks the SARIF 2.1.0 schema: %s at %s" %
          (what, errors[0].message if errors else "", list(errors[0].path) if errors else ""))
    run = log["runs"][0]
    results = run["results"]
    shown = [where(r) + (r["message"]["text"],) for r in results]
    check(shown == expected, "%s: results %r, expected %r" % (what, shown, expected))
    invocation = run["invocations"][0]
    check(invocation["exitCode"] == code, "%s: the log's exit code is %r" % (what, invocation["exitCode"]))
    check(invocation["executionSuccessful"] == successful, "%s: executionSuccessful %r" %
          (what, invocation["executionSuccessful"]))
    got = [(n["level"], n["message"]["text"]) for n in invocation.get("toolExecutionNotifications", [])]
    check(got == notifications, "%s: notifications %r, expected %r" % (what, got, notifications))
    rules = run["tool"]["driver"]["rules"]
    for r in results:
        # Every result names its rule, by id and by index; the rule's level is the result's.
        rule = rules[r["ruleIndex"]]
        check(rule["id"] == r["ruleId"], "%s: rule of %r" % (what, r))
        check(rule["defaultConfiguration"]["level"] == r["level"], "%s: level of %r" % (what, r))
    # A relative name is relative to the folder the run was started in.
    base = "file://" + work.rstrip("/") + "/"
    check(run.get("originalUriBaseIds") == {"STARTFOLDER": {"uri": base}} and
          invocation.get("workingDirectory") == {"uri": base},
          "%s: base %r, working directory %r" % (what, run.get("originalUriBaseIds"), invocation.get("workingDirectory")))
    for r in results:
        for place in r["locations"] + r.get("relatedLocations", []):
            artifact = place["physicalLocation"]["artifactLocation"]
            check(artifact.get("uriBaseId") == "STARTFOLDER", "%s: %r has no base" % (what, artifact))
    return results


def case_sarif():
    import jsonschema
    check(os.path.isfile(SCHEMA), "no SARIF schema at %s: run scripts/install-deps" % SCHEMA)
    with open(SCHEMA) as f:
        schema = json.load(f)
    validator = jsonschema.Draft4Validator(schema)
    work = folder_with(["02_latch.PRG", "04_include.PRG", "10_flow_errors.PRG"])
    logs = tempfile.mkdtemp()
    coils = b"LD M.0.0\r\nOUT M.0.1\r\nLD M.0.2\r\nOUT M.0.1\r\nEND\r\n"
    with open(os.path.join(work, "COILS.PRG"), "wb") as f:
        f.write(coils)
    with open(os.path.join(work, "LABELS.PRG"), "wb") as f:
        f.write(b"SPEED = M.10.0\r\nSPEED = M.11.0\r\nLD SPEED\r\nGOSUB S\r\nEND\r\nS:\r\nS:\r\nRET\r\n")
    # The places each result's relatedLocations point at, by program.
    related_places = {
        "COILS": [[("COILS.PRG", 2, 5, "M.0.1 is first written here")]],
        "LABELS": [[("LABELS.PRG", 1, 1, "first declared here")], [("LABELS.PRG", 6, 1, "first declared here")]],
    }
    usage = ("error", "bad command line (see compile --help)")
    coil = ("COILS.PRG", 4, 5, "double coil: M.0.1 is written by OUT/OUTNOT again, so the earlier rung's result is lost")
    # (arguments, exit code, the places and texts of the results, notifications, executionSuccessful);
    # a check-only run's summary does not name the error list, which it does not write.
    cases = [
        (["02_latch"], 0, [], [], True),
        (["10_flow_errors"], 3, [("10_flow_errors.PRG", 4, 1, "JMP at line 4 FILE: 10_flow_errors not closed by JME"),
                                ("10_flow_errors.PRG", 3, 6,
                                 "Label not found for GOTO/GOSUB at line 3 FILE: 10_flow_errors"),
                                ("10_flow_errors.PRG", 9, None, "Missing instruction END subroutine"),
                                ("10_flow_errors.PRG", 7, 1, "program label SUB1 is never used by GOTO or GOSUB")],
         [("note", "Found N. 3 errors: view error file 10_flow_errors.ERR")], True),
        (["COILS"], 0, [coil], [], True),
        (["LABELS"], 3, [("LABELS.PRG", 2, 1, "Label SPEED already defined"),
                        ("LABELS.PRG", 7, 1, "program label S is already defined: GOTO and GOSUB go to the first")],
         [("note", "Found N. 1 errors: view error file LABELS.ERR")], True),
        (["04_include"], 3, [("OUTPUTS.PRG", 3, 1, "Instruction not valid"),
                            ("OUTPUTS.PRG", 5, 1, "Use syntax:   LD bit   'comment"),
                            ("04_include.PRG", 5, 1, "Include file MISSING.PRG not found"),
                            ("04_include.PRG", 6, 1, "Include file OUTPUTS.PRG.PRG not found"),
                            ("04_include.PRG", 7, 1, "Use syntax:   INCLUDE file.PRG   'comment")],
         [("note", "Found N. 5 errors: view error file 04_include.ERR")], True),
        (["NOSUCH"], 3, [], [("error", "Source file NOSUCH.PRG not found")], False),
        (["/K128", "02_latch"], 4, [], [("error", "bad option '/K128'"), usage], False),
        (["--hexx", "02_latch"], 4, [], [("error", "unknown option '--hexx'"), usage], False),
    ]
    for args, code, expected, notifications, successful in cases:
        for mode in ([], ["--check"]):
            line = ["--diagnostics-format=sarif"] + mode + args
            got, out, err = run(line, work)
            what = "compile %s" % " ".join(line)
            check(got == code, "%s: exit %d, expected %d; stderr:\n%s" % (what, got, code, err))
            log = json.loads(err)  # stderr holds the log and nothing else
            with open(os.path.join(logs, "%s%s.sarif" % (base_name(args).strip("-"), "-check" if mode else "")),
                      "w") as f:
                f.write(err)
            shown = [(level, text.split(": view error file ")[0] if mode else text) for level, text in notifications]
            results = check_log(what, log, validator, work, code, expected, shown, successful)
            if base_name(args) in related_places:
                related = [[where(n) + (n["message"]["text"],) for n in r.get("relatedLocations", [])]
                           for r in results]
                check(related == related_places[base_name(args)], "%s: related locations %r" % (what, related))
            print("%s: valid SARIF 2.1.0, %d results" % (what, len(results)))

    # A folder where the object file goes: a fatal failure of the run, no
    # result at a place, in text lines "compile: error: ...".
    with open(os.path.join(work, "BLOCKED.PRG"), "wb") as f:
        f.write(coils)
    os.mkdir(os.path.join(work, "BLOCKED.OBJ"))
    blocked = ("BLOCKED.PRG",) + coil[1:]
    got, _, err = run(["--diagnostics-format=sarif", "BLOCKED"], work)
    with open(os.path.join(logs, "BLOCKED.sarif"), "w") as f:
        f.write(err)
    check_log("compile BLOCKED", json.loads(err), validator, work, 3, [blocked],
              [("error", "Fatal Error (3)")], False)
    got, _, err = run(["BLOCKED"], work)
    check(got == 3 and err.endswith("BLOCKED.PRG:2:5: note: M.0.1 is first written here\n"
                                    "compile: error: Fatal Error (3)\n[Error] Fatal Error (3)\n"),
          "compile BLOCKED: exit %d, stderr %r" % (got, err))
    print("compile BLOCKED: a failed run, reported without a place")
    check_multitool(logs)


def snapshot(folder):
    """Every file's name, size, modification time and bytes."""
    state = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        st = os.stat(path)
        with open(path, "rb") as f:
            state[name] = (st.st_size, st.st_mtime_ns, f.read())
    return state


def case_check():
    work = folder_with(["02_latch.PRG", "10_flow_errors.PRG"])
    # Files of an earlier compile stand beside the sources and must stay as they are.
    code, _, _ = run(["/L", "02_latch"], work)
    check(code == 0, "the first compile of 02_latch failed")
    cases = [
        (["--check", "/L", "--hex", "--xref", "--asm", "02_latch"], 0, ""),
        (["--check", "10_flow_errors"], 3,
         "10_flow_errors.PRG:4:1: error: JMP at line 4 FILE: 10_flow_errors not closed by JME\n"
         "10_flow_errors.PRG:3:6: error: Label not found for GOTO/GOSUB at line 3 FILE: 10_flow_errors\n"
         "10_flow_errors.PRG:9: error: Missing instruction END subroutine\n"
         "10_flow_errors.PRG:7:1: warning: program label SUB1 is never used by GOTO or GOSUB [-Wunused-label]\n"),
        (["--check", "NOSUCH"], 3, "compile: error: Source file NOSUCH.PRG not found\n"),
        (["--check", "/K128", "02_latch"], 4,
         "compile: bad option '/K128'\ncompile: error: bad command line (see compile --help)\n"),
        (["--check", "--nonsense", "02_latch"], 4,
         "compile: unknown option '--nonsense'\ncompile: error: bad command line (see compile --help)\n"),
    ]
    for args, expected_code, expected_err in cases:
        before = snapshot(work)
        code, out, err = run(args, work)
        what = "compile %s" % " ".join(args)
        check(code == expected_code, "%s: exit %d, expected %d" % (what, code, expected_code))
        check(err == expected_err, "%s: stderr %r, expected %r" % (what, err, expected_err))
        check(out == "", "%s: stdout %r" % (what, out))
        after = snapshot(work)
        check(after == before, "%s: files changed: %r" %
              (what, sorted(set(after) ^ set(before)) or [n for n in after if after[n] != before.get(n)]))
        print("%s: exit %d, no file written or touched" % (what, code))

    # The tool options change no byte of the logic's files but the error
    # list's record of the command line, which is the line as received.
    def outputs(args):
        folder = folder_with(["02_latch.PRG"])
        code, _, _ = run(args, folder)
        check(code == 0, "compile %s: exit %d" % (" ".join(args), code))
        files = {}
        for ext in ("OBJ", "LBL", "LST", "ERR"):
            with open(os.path.join(folder, "02_latch." + ext), "rb") as f:
                files[ext] = f.read()
        lines = files["ERR"].split(b"\r\n")
        files["ERR"] = [line for line in lines if not line.startswith((b"DATE ", b"Compiler command line: "))]
        return files, [line for line in lines if line.startswith(b"Compiler command line: ")]
    plain, plain_line = outputs(["/L", "02_latch"])
    tools = ["--hex", "--xref", "--asm", "-Wno-unused-label", "--diagnostics-format=sarif"]
    with_tools, tools_line = outputs(["/L"] + tools + ["02_latch"])
    check(with_tools == plain, "the tool options changed the logic's files")
    check(tools_line == [("Compiler command line: COMPILE /L %s 02_latch" % " ".join(tools)).encode()],
          "the error list records %r" % tools_line)
    print("tool options: the logic's files equal, the error list's command line as received")


def options_of(path):
    with open(path, "rb") as f:
        first = f.readline().decode("latin-1").strip()
    prefix = "' OPTIONS:"
    return first[len(prefix):].split() if first.startswith(prefix) else ["/K64", "/L"]


BANK = 0xE000


def case_hex():
    from intelhex import IntelHex
    names = sorted(n for n in os.listdir(PROGRAMS) if n.endswith(".PRG") and n[:2].isdigit()) + ["EVERYOP.PRG"]
    work = folder_with(names + ["EVERYINC.PRG"])
    # About 90 KB of code: the 256-KB model places it in two banks.
    with open(os.path.join(work, "TWOBANKS.PRG"), "wb") as f:
        f.write(b"' OPTIONS: /K256\r\n" + b"LD M.0.0\r\nOUT M.0.1\r\n" * 10000 + b"END\r\n")
    compiled = 0
    for name in names + ["TWOBANKS.PRG"]:
        base = name[:-4]
        options = options_of(os.path.join(work, name))
        for variant in ("image", "code"):
            code, _, err = run(["--hex=%s" % variant] + options + [base], work)
            hex_path, obj_path = os.path.join(work, base + ".HEX"), os.path.join(work, base + ".OBJ")
            if code != 0:
                check(not os.path.exists(hex_path), "%s: a HEX file beside errors" % name)
                continue
            with open(obj_path, "rb") as f:
                obj = f.read()
            ih = IntelHex(hex_path)
            segments = ih.segments()
            what = "%s --hex=%s" % (name, variant)
            if variant == "image":
                check(segments == [(0, len(obj))], "%s: segments %r" % (what, segments))
                check(ih.tobinstr() == obj, "%s: intelhex reads other bytes than the object file" % what)
                cmp = subprocess.run(["srec_cmp", obj_path, "-binary", hex_path, "-intel"], capture_output=True)
                check(cmp.returncode == 0, "%s: srec_cmp: %s" % (what, cmp.stderr.decode()))
            elif "/K256" in options:
                # Each bank's code at (bank << 16) + its offset within the bank.
                check(segments[0][0] == 0x2000, "%s: starts at %#x" % (what, segments[0][0]))
                for start, end in segments:
                    bank, offset = start >> 16, start & 0xFFFF
                    linear = bank * BANK + offset
                    check(offset + (end - start) <= BANK, "%s: segment %#x..%#x leaves its bank" % (what, start, end))
                    check(ih.tobinstr(start=start, end=end - 1) == obj[linear:linear + end - start],
                          "%s: bank %d differs from the object file" % (what, bank))
                last_bank, last_end = segments[-1][0] >> 16, segments[-1][1] & 0xFFFF
                rest = obj[last_bank * BANK + last_end:len(obj) - 8]
                check(rest == b"\xff" * len(rest), "%s: code past the HEX file's end" % what)
            else:
                check(len(segments) == 1 and segments[0][0] == 0x2000, "%s: segments %r" % (what, segments))
                end = segments[0][1]
                cmp = subprocess.run(["srec_cmp", obj_path, "-binary", "-crop", "0x2000", hex(end), hex_path, "-intel"],
                                     capture_output=True)
                check(cmp.returncode == 0, "%s: srec_cmp: %s" % (what, cmp.stderr.decode()))
                rest = obj[end:len(obj) - 8]
                check(rest == b"\xff" * len(rest), "%s: code past the HEX file's end at %#x" % (what, end))
            print("%s: %s equal to the object file" % (what, ", ".join("%#x..%#x" % s for s in segments)))
            compiled += 1
    check(compiled >= 18, "only %d programs compiled" % compiled)


ASL_CODE = re.compile(r"^  (\d+):([0-9A-F]{4})  ([0-9A-F]{5})  ((?:[0-9A-F]{2} )+)\s+(\S+)")
D52_ORG = re.compile(r"^\torg\t([0-9a-f]+)h?$")
D52_LINE = re.compile(r"^(?:\w+:)?\t(\w+)\b.*;\s*([0-9a-f]{4})\s+((?:[0-9a-f]{2} )*[0-9a-f]{2})")


def asl_code(path):
    """{(bank, offset): (length, mnemonic)} of the instructions, and the data ranges as (bank, from, to)."""
    instructions, data = {}, []
    with open(path, "rb") as f:
        for line in f.read().decode("latin-1").split("\r\n"):
            m = ASL_CODE.match(line)
            if not m:
                continue
            bank, at, length, mnemonic = int(m.group(1)), int(m.group(2), 16), len(m.group(4).split()), m.group(5)
            if mnemonic == "DB":
                data.append((bank, at, at + length))
            else:
                instructions[(bank, at)] = (length, mnemonic)
    return instructions, data


def hex_banks(hex_path):
    """The records of an Intel HEX file by bank (its type-04 records), each a file of its own."""
    banks, bank = {}, 0
    with open(hex_path) as f:
        for record in f.read().split():
            kind = record[7:9]
            if kind == "04":
                bank = int(record[9:13], 16)
            elif kind == "00":
                banks.setdefault(bank, []).append(record)
    return {bank: "\n".join(records + [":00000001FF"]) + "\n" for bank, records in banks.items()}


def d52_code(work, hex_text, data):
    """{address: (length, mnemonic)} of the instructions d52 finds, the data ranges given as bytes."""
    for name in os.listdir(work):
        if name.startswith("d52."):
            os.remove(os.path.join(work, name))
    # d52 reads only a lower-case .hex name, and the control file beside it.
    with open(os.path.join(work, "d52.hex"), "w") as g:
        g.write(hex_text)
    with open(os.path.join(work, "d52.ctl"), "w") as f:
        for start, end in data:
            f.write("b %04x-%04x\n" % (start, end - 1))
    p = subprocess.run(["d52", "-d", "d52.hex"], cwd=work, capture_output=True, timeout=60)
    check(p.returncode == 0, "d52 failed: %s" % p.stderr.decode("latin-1"))
    found, last_nop = {}, None
    with open(os.path.join(work, "d52.d52"), "rb") as f:
        for line in f.read().decode("latin-1").splitlines():
            org = D52_ORG.match(line)
            if org and last_nop is not None:
                # d52 shows a run of NOPs as its first and an org past the run.
                for at in range(last_nop + 1, int(org.group(1), 16)):
                    found[at] = (1, "nop")
            m = D52_LINE.match(line)
            if m and m.group(1) not in ("db", "dw", "org", "end", "equ"):
                found[int(m.group(2), 16)] = (len(m.group(3).split()), m.group(1))
            if m or org:
                last_nop = int(m.group(2), 16) if m and m.group(1) == "nop" else None
    return found


def write_bank_crossing(work):
    """A 256-KB program whose code runs from bank 0 through its zero fill and link code into bank 1."""
    with open(os.path.join(work, "BANKS.PRG"), "w") as f:
        for i in range(5470):
            f.write("LD M.%d.0\r\nOUT M.%d.1\r\n" % (i % 2, 2 + i % 2))
        f.write("LD M.0.0\r\nGOSUB SUB\r\nEND\r\nSUB:\r\nRET\r\n")


def case_asm():
    work = folder_with(sorted(n for n in os.listdir(PROGRAMS) if n.endswith(".PRG")))
    write_bank_crossing(work)
    runs = [(name[:-4], options_of(os.path.join(PROGRAMS, name)))
            for name in sorted(os.listdir(PROGRAMS)) if name.endswith(".PRG") and name[:2].isdigit()]
    runs += [("EVERYOP", ["/K64", "/T20"]), ("EVERYOP", ["/K32", "/E"]), ("ZRVOPS", ["/K64", "/ZRV"]),
             ("BANKS", ["/K256"])]
    compared = 0
    for base, options in runs:
        code, _, _ = run(["--asm", "--hex=code"] + options + [base], work)
        if code != 0:
            check(base != "BANKS", "BANKS did not compile")
            continue
        what = "%s %s" % (base, " ".join(options))
        instructions, data = asl_code(os.path.join(work, base + ".ASL"))
        check(instructions, "%s: no instruction in the annotated listing" % what)
        banks = hex_banks(os.path.join(work, base + ".HEX"))
        check(base != "BANKS" or len(banks) == 2, "%s: %d banks" % (what, len(banks)))
        for bank, hex_text in sorted(banks.items()):
            ours = {at: i for (b, at), i in instructions.items() if b == bank}
            found = d52_code(work, hex_text, [(f, t) for b, f, t in data if b == bank and f >= 0x2000 * (bank == 0)])
            for at, (length, mnemonic) in sorted(ours.items()):
                theirs = found.get(at)
                check(theirs is not None, "%s: d52 finds no instruction at %d:%04X (%s)" % (what, bank, at, mnemonic))
                check(theirs == (length, mnemonic.lower()), "%s at %d:%04X: %d bytes %s, d52 %d bytes %s" %
                      (what, bank, at, length, mnemonic, theirs[0], theirs[1]))
            # d52 also shows the targets outside the file (the firmware's routines) as code.
            lowest = 0x2000 if bank == 0 else 0
            extra = sorted(a for a in set(found) - set(ours) if a >= lowest)
            check(not extra, "%s: d52 finds instructions the listing shows as data or not at all: %s" %
                  (what, ", ".join("%d:%04X" % (bank, a) for a in extra[:5])))
        print("%s: %d instructions agree with d52" % (what, len(instructions)))
        compared += 1
    check(compared >= 10, "only %d programs compared" % compared)


def main():
    cases = {"sarif": case_sarif, "check": case_check, "hex": case_hex, "asm": case_asm}
    try:
        cases[sys.argv[1]]()
    except Failure as e:
        print("FAIL: %s" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
