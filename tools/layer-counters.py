#!/usr/bin/env python3
"""Counts the layering smells between the program's services, for a git revision or
the work tree, so a restructuring can show the same figures before and after.

    tools/layer-counters.py            the work tree
    tools/layer-counters.py REV        a git revision (read with git show, no checkout)
    tools/layer-counters.py -v [REV]   with the forwards and calls listed

What it counts (a reading of the source text, not a compiler's: it strips comments
and literals and matches braces, which the program's own formatting keeps simple):

- One-line forwards in app/, engine/, protocol/, calibration/, remote/ and
  measurement/: a function whose body is one statement that calls a function of
  another object (`a.f(...)`, `a->g().f(...)`, optionally `return` or `emit`) with
  exactly the function's own parameters, in their order (none for none).
- The host classes: the classes App* in app/ that implement an interface (a base
  class named I...), with their interfaces, public functions and all functions
  (constructors and destructors not counted).
- The std::function slots the hosts hold for others to bind.
- Their calls on AppServices' accessors (through the AppServices reference they
  hold), and how many of those are `state()`, the hub's MainState.
- The widest public class surfaces of the program (public functions, constructors,
  destructors and operators not counted).
- The Start Measurement path: the calls MeasurementController's MessungStarten makes
  (with the controller's own functions it calls, at each call)
  directly on the engine, those on the calibration and protocol services (the
  services it holds by reference), the calls it makes through an interface of the program,
  and which of those reach the engine again in their implementation in app/ (the
  engine services' accessors, the input switch command 8, or the calibration check,
  the calculation reset and the settings apply, which each set the engine up anew).
"""

import re
import subprocess
import sys
from collections import defaultdict

FORWARD_FOLDERS = ("app", "engine", "protocol", "calibration", "remote", "measurement")
SURFACE_FOLDERS = ("foundation", "engine", "protocol", "calibration", "remote", "app", "measurement", "platform")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "static_assert",
            "alignof", "noexcept", "requires", "emit", "new", "delete", "throw"}
REACHES_ENGINE = re.compile(
    r"engineServices\s*\(\s*\)|\bengine\s*\(\s*\)|audioDevice\s*\(\s*\)|MainCommand\s*\(\s*8\b"
    r"|CheckCalData\s*\(|resetCalculation\s*\(|ApplySettingsNow\s*\(")


class Tree:
    """The source files of a revision (None: the work tree)."""

    def __init__(self, rev):
        self.rev = rev
        if rev:
            out = subprocess.run(["git", "ls-tree", "-r", "--name-only", rev], capture_output=True, text=True,
                                 check=True).stdout
        else:
            out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"],
                                 capture_output=True, text=True, check=True).stdout
        self.files = sorted(f for f in out.splitlines() if f.endswith((".h", ".cpp")))
        self._cache = {}

    def text(self, path):
        if path not in self._cache:
            if self.rev:
                raw = subprocess.run(["git", "show", f"{self.rev}:{path}"], capture_output=True, check=True).stdout
                self._cache[path] = raw.decode("utf-8", "replace")
            else:
                try:
                    with open(path, encoding="utf-8", errors="replace") as f:
                        self._cache[path] = f.read()
                except FileNotFoundError:
                    self._cache[path] = ""
        return self._cache[path]

    def under(self, folders):
        return [f for f in self.files if f.split("/", 1)[0] in folders]


def strip_code(text):
    """Comments, string and character literals and preprocessor lines blanked (lengths kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else c)
            i = j
        elif c == "#" and (i == 0 or text[text.rfind("\n", 0, i) + 1:i].strip() == ""):
            j = i
            while True:
                j = text.find("\n", j)
                if j < 0:
                    j = n
                    break
                if text[j - 1] != "\\":
                    break
                j += 1
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching(text, i, open_c="{", close_c="}"):
    """Index just past the bracket that closes the one at i."""
    depth = 0
    for j in range(i, len(text)):
        if text[j] == open_c:
            depth += 1
        elif text[j] == close_c:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(text)


def split_top(text, sep=","):
    parts, depth, cur = [], 0, []
    for c in text:
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        if c == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(c)
    if "".join(cur).strip():
        parts.append("".join(cur))
    return [p.strip() for p in parts]


HEADER = re.compile(r"([A-Za-z_][\w:~]*)\s*\(([^(){};]*(?:\([^()]*\)[^(){};]*)*)\)\s*"
                    r"((?:const|override|final|noexcept|volatile|&|\s)*)(?:->\s*[\w:<>*&\s]+)?\s*$")


def functions(code):
    """(qualified name, parameter names, body, position) of each function definition."""
    found = []
    for m in re.finditer(r"\{", code):
        start = m.start()
        head_from = max(code.rfind(c, 0, start) for c in ";{}")
        head = code[head_from + 1:start]
        if "]" in head.split("(")[-1] or "=" in head.split("(")[0]:
            continue
        h = HEADER.search(head)
        if not h:
            continue
        name = h.group(1)
        if name.split("::")[-1] in KEYWORDS or not name:
            continue
        # A constructor's initializer list puts a ':' between the ')' and the '{'.
        params = []
        for p in split_top(h.group(2)):
            p = p.split("=")[0].strip()
            if not p or p == "void":
                continue
            ids = re.findall(r"[A-Za-z_]\w*", p)
            params.append(ids[-1] if ids else "")
        body = code[start + 1:matching(code, start) - 1]
        found.append((name, params, body, start))
    return found


CALL = re.compile(r"^(?:return\s+|emit\s+)?(?P<callee>(?:\*?\s*[A-Za-z_][\w]*(?:\s*\(\s*\))?\s*(?:\.|->)\s*)+"
                  r"(?:[A-Za-z_]\w*))\s*\((?P<args>.*)\)$", re.S)


def is_forward(params, body):
    statement = body.strip()
    if statement.count(";") != 1 or not statement.endswith(";") or "{" in statement:
        return False
    m = CALL.match(statement[:-1].strip())
    if not m:
        return False
    receiver = re.split(r"\.|->", m.group("callee"))[0].strip(" *")
    if receiver == "this":
        return False
    # A standard type's own accessors (a smart pointer's get, an atomic's load) pass nothing on.
    if re.search(r"(?:\.|->)\s*(?:get|load|store|size|empty|isEmpty|count|data|value|begin|end)$", m.group("callee")):
        return False
    args = split_top(m.group("args"))
    return [re.sub(r"^std::move\((.*)\)$", r"\1", a).strip() for a in args] == params


def class_bodies(code):
    """(name, bases, body) of each class or struct definition."""
    for m in re.finditer(r"\b(class|struct)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(:[^{;]*)?\{", code):
        start = m.end() - 1
        end = matching(code, start)
        bases = re.findall(r"(?:public|protected|private)?\s*([A-Za-z_][\w:]*)", m.group(3) or "")
        yield m.group(2), [b for b in bases if b not in ("public", "protected", "private", "virtual")], \
            m.group(1), code[start + 1:end - 1]


def member_functions(name, kind, body):
    """(public, all) member function names declared or defined in a class body."""
    public, every = [], []
    access = "public" if kind == "struct" else "private"
    depth, i = 0, 0
    flat = []
    # Only the class's own level: nested bodies (inline functions, nested classes) blanked.
    while i < len(body):
        c = body[i]
        if c == "{":
            j = matching(body, i)
            flat.append("{}" + "\n" * body[i:j].count("\n"))
            i = j
            continue
        flat.append(c)
        i += 1
    text = "".join(flat)
    for part in re.split(r"(\b(?:public|protected|private)\s*:(?!:))", text):
        a = re.match(r"(public|protected|private)\s*:", part)
        if a:
            access = a.group(1)
            continue
        for decl in re.split(r";|\{\}", part):
            decl = " ".join(decl.split())
            if "(" not in decl or decl.startswith(("using ", "friend ", "typedef ", "static_assert")):
                continue
            if re.match(r"^(?:Q_OBJECT\s*)?signals\b", decl):
                continue
            head = decl.split("(")[0].strip()
            if "=" in head or "operator" in head or not re.search(r"[A-Za-z_]\w*$", head):
                continue
            fname = re.search(r"([~A-Za-z_]\w*)$", head).group(1)
            if fname in (name, "~" + name) or fname.startswith("~") or fname in KEYWORDS:
                continue
            # A member with a function type (std::function<void(int)> slot) is a field.
            if re.search(r"<[^>]*$", head):
                continue
            every.append(fname)
            if access == "public":
                public.append(fname)
    return public, every


def host_classes(tree):
    hosts = {}
    for path in tree.under(("app",)):
        if "/" in path[len("app/"):] or not path.endswith(".h"):
            continue
        code = strip_code(tree.text(path))
        for name, bases, kind, body in class_bodies(code):
            interfaces = [b for b in bases if re.match(r"I[A-Z]\w*$", b)]
            if name.startswith("App") and interfaces:
                public, every = member_functions(name, kind, body)
                hosts[name] = (path, interfaces, public, every)
    return hosts


def services_accessors(tree):
    code = strip_code(tree.text("app/AppServices.h"))
    for name, _, kind, body in class_bodies(code):
        if name == "AppServices":
            return set(member_functions(name, kind, body)[0])
    return set()


def accessor_calls(tree, hosts, accessors):
    counts = {}
    for host, (path, *_rest) in hosts.items():
        files = [path, path[:-2] + ".cpp"]
        code = "".join(strip_code(tree.text(f)) for f in files if f in tree.files)
        refs = set(re.findall(r"AppServices\s*&\s*([A-Za-z_]\w*)\s*[;)]", code))
        total = state = 0
        for ref in refs:
            for m in re.finditer(r"\b" + ref + r"\s*(?:\.|->)\s*([A-Za-z_]\w*)\s*\(", code):
                if m.group(1) in accessors:
                    total += 1
                    state += m.group(1) == "state"
        counts[host] = (total, state)
    return counts


def widest_surfaces(tree, top=5):
    widths = []
    for path in tree.under(SURFACE_FOLDERS):
        if not path.endswith(".h"):
            continue
        code = strip_code(tree.text(path))
        for name, _, kind, body in class_bodies(code):
            public, _ = member_functions(name, kind, body)
            widths.append((len(public), name, path))
    widths.sort(key=lambda w: (-w[0], w[1]))
    return widths[:top]


def start_path(tree):
    """Direct engine calls, interface calls and those that come back into the engine."""
    path = next((f for f in tree.files if f.endswith("/MeasurementController.cpp")), None)
    header = next((f for f in tree.files if f.endswith("/MeasurementController.h")), None)
    if not path or not header:
        return None
    code = strip_code(tree.text(path))
    members = strip_code(tree.text(header))
    defined = functions(code)
    start = next((f for f in defined if f[0].endswith("MessungStarten")), None)
    if not start:
        return None
    # The controller's own helpers the start calls count as the start's, at each call.
    helpers = {name.split("::")[-1]: fbody for name, _p, fbody, _pos in defined
               if name.startswith("MeasurementController::") and not name.endswith("MessungStarten")}
    body = start[2]
    for m in re.finditer(r"(?<![\w.>:])([A-Za-z_]\w*)\s*\(", start[2]):
        if m.group(1) in helpers:
            body += "\n" + helpers[m.group(1)]
    interface_members = dict(re.findall(r"\b(I[A-Z]\w*)\s*&\s*([A-Za-z_]\w*)\s*;", members))
    interface_members = {member: iface for iface, member in interface_members.items()}
    engine_members = set(re.findall(r"\b(?:EngineControl|EngineServices)\s*&\s*([A-Za-z_]\w*)\s*;", members))
    service_members = set(re.findall(r"\b(?:CalibrationServices|ProtocolServices)\s*&\s*([A-Za-z_]\w*)\s*;", members))
    direct = []
    services = []
    through = []
    for m in re.finditer(r"\b([A-Za-z_]\w*)\s*(\.|->)\s*([A-Za-z_]\w*)\s*\(", body):
        receiver, fn = m.group(1), m.group(3)
        if receiver in engine_members:
            direct.append(fn)
        elif receiver in service_members:
            services.append(fn)
        elif receiver in interface_members:
            through.append((interface_members[receiver], fn))
    # Where the program implements each interface function, and whether it reaches the engine.
    implementations = defaultdict(list)
    for f in tree.under(("app",)):
        if not f.endswith(".cpp"):
            continue
        for name, _params, fbody, _pos in functions(strip_code(tree.text(f))):
            if "::" in name:
                implementations[name.split("::")[-1]].append((name, fbody))
    comes_back = []
    for iface, fn in through:
        for qual, fbody in implementations.get(fn, []):
            if REACHES_ENGINE.search(fbody):
                comes_back.append((iface, fn, qual))
                break
    return direct, services, through, comes_back


PROGRAM_FOLDERS = ("app", "engine", "protocol", "calibration", "remote", "measurement", "foundation")


def strip_guards(body):
    """The body without the null checks that lead to one call."""
    text = body.strip()
    while True:
        m = re.match(r"if\s*\(", text)
        if not m:
            return text
        end = matching(text, m.end() - 1, "(", ")")
        rest = text[end:].lstrip()
        if rest.startswith("return;"):
            text = rest[len("return;"):].lstrip()
        elif rest.startswith("{"):
            text = rest[1:matching(rest, 0) - 1].strip()
        else:
            text = rest


def is_relay(body):
    statement = strip_guards(body)
    if not statement:
        return True
    if statement.count(";") != 1 or not statement.endswith(";") or "{" in statement:
        return False
    m = CALL.match(statement[:-1].strip())
    if not m:
        return False
    receiver = re.split(r"\.|->", m.group("callee"))[0].strip(" *")
    return receiver != "this"


def runner_counts(tree):
    header = next((f for f in tree.files if f.endswith("measurement/MeasurementRunner.h")), None)
    source = next((f for f in tree.files if f.endswith("measurement/MeasurementRunner.cpp")), None)
    if not header or not source:
        return None
    public = []
    relays = []
    for name, _bases, kind, body in class_bodies(strip_code(tree.text(header))):
        if name == "MeasurementRunner":
            public = member_functions(name, kind, body)[0]
            # Inline bodies in the class.
            for m in re.finditer(r"([A-Za-z_]\w*)\s*\([^(){};]*\)\s*(?:const\s*)?(?:override\s*)?\{([^{}]*)\}", body):
                if m.group(1) not in KEYWORDS and is_relay(m.group(2)) and not re.search(r"\breturn\b", m.group(2)):
                    relays.append(m.group(1))
    for name, _params, body, _pos in functions(strip_code(tree.text(source))):
        if name.startswith("MeasurementRunner::") and is_relay(body):
            relays.append(name.split("::")[-1])
    return public, relays


def empty_hooks(tree):
    overrides = defaultdict(set)
    found = []
    for path in tree.under(PROGRAM_FOLDERS):
        if not path.endswith(".h"):
            continue
        code = strip_code(tree.text(path))
        for name, bases, kind, body in class_bodies(code):
            # Only what overrides the program's interfaces (a widget's own overrides are Qt's).
            if not any(re.match(r"I[A-Z]\w*$", b.split("::")[-1]) for b in bases):
                continue
            for m in re.finditer(r"([A-Za-z_]\w*)\s*\([^;{}]*\)\s*(?:const\s*)?override\s*(\{\s*\}|;|\{)", body):
                overrides[name].add(m.group(1))
                if re.fullmatch(r"\{\s*\}", m.group(2)):
                    found.append(f"{path}: {name}::{m.group(1)}")
    for path in tree.under(PROGRAM_FOLDERS):
        if not path.endswith(".cpp"):
            continue
        for name, _params, body, _pos in functions(strip_code(tree.text(path))):
            parts = name.split("::")
            if len(parts) >= 2 and not body.strip() and parts[-1] in overrides.get(parts[-2], ()):
                found.append(f"{path}: {name}")
    return found


def friend_classes(tree):
    friends = []
    for path in tree.under(PROGRAM_FOLDERS):
        code = strip_code(tree.text(path))
        for name, _bases, _kind, body in class_bodies(code):
            for m in re.finditer(r"\bfriend\s+class\s+([A-Za-z_]\w*)\s*;", body):
                friends.append((path.split("/", 1)[0], name, m.group(1)))
    pairs = {tuple(sorted((a, b))) for _f, a, b in friends if any(x == b and y == a for _g, x, y in friends)}
    return friends, sorted(pairs)


def running_askers(tree):
    askers = []
    for path in tree.under(("engine", "protocol", "calibration", "remote", "foundation")):
        if not re.search(r"/I[A-Z]\w*\.h$", "/" + path):
            continue
        code = strip_code(tree.text(path))
        for m in re.finditer(r"virtual\s+bool\s+(MeasurementRunning|measurementRunning|IsMeasuring)\s*\(", code):
            askers.append(f"{path}: {m.group(1)}")
    reads = []
    home = next((f for f in tree.files if re.search(r"std::atomic<bool>\s+MeasurementRunning\b",
                                                     strip_code(tree.text(f)))), "")
    # Only a flag that the hub defines is the hub's state read from elsewhere.
    if not home.startswith("app/"):
        return askers, reads, home
    for path in tree.under(PROGRAM_FOLDERS):
        if path.startswith("app/hub/"):
            continue
        code = strip_code(tree.text(path))
        for m in re.finditer(r"(?<![\w.>])::?\s*MeasurementRunning\b(?!\s*\()|(?<![\w.>:])MeasurementRunning\b(?!\s*\()", code):
            reads.append(path)
    return askers, reads, home


def main(argv):
    verbose = "-v" in argv
    args = [a for a in argv if a != "-v"]
    rev = args[0] if args else None
    tree = Tree(rev)
    print(f"layer counters of {rev or 'the work tree'}")

    forwards = defaultdict(list)
    for path in tree.under(FORWARD_FOLDERS):
        code = strip_code(tree.text(path))
        for name, params, body, _pos in functions(code):
            if is_forward(params, body):
                forwards[path.split("/", 1)[0]].append(f"{path}: {name}")
    total = sum(len(v) for v in forwards.values())
    print(f"one-line forwards: {total} (" +
          ", ".join(f"{d} {len(forwards.get(d, []))}" for d in FORWARD_FOLDERS) + ")")
    if verbose:
        for d in FORWARD_FOLDERS:
            for f in forwards.get(d, []):
                print("    " + f)

    hosts = host_classes(tree)
    n_if = sum(len(h[1]) for h in hosts.values())
    n_pub = sum(len(h[2]) for h in hosts.values())
    n_all = sum(len(h[3]) for h in hosts.values())
    print(f"host classes in app/: {len(hosts)}, implementing {n_if} interfaces, "
          f"{n_pub} public functions, {n_all} functions")
    accessors = services_accessors(tree)
    calls = accessor_calls(tree, hosts, accessors)
    all_forwards = [f for v in forwards.values() for f in v]
    host_forwards = 0
    for name in sorted(hosts, key=lambda h: -len(hosts[h][3])):
        path, interfaces, public, every = hosts[name]
        c, s = calls[name]
        own = sum(1 for f in all_forwards if f.startswith((path + ": ", path[:-2] + ".cpp: " + name + "::")))
        host_forwards += own
        print(f"    {name}: {len(interfaces)} interfaces, {len(public)} public, {len(every)} functions "
              f"({own} forwards), {c} AppServices accessor calls ({s} state())")
    print(f"forwards among the hosts' functions: {host_forwards}")
    slots = 0
    for name, (path, *_rest) in hosts.items():
        for m in re.finditer(r"std::function<.*?>\s+([\w\s,]+);", strip_code(tree.text(path))):
            slots += len(split_top(m.group(1)))
    print(f"std::function slots in the hosts: {slots}")
    print(f"AppServices accessor calls from the hosts: {sum(c for c, _ in calls.values())} "
          f"({sum(s for _, s in calls.values())} into MainState through state())")

    print("widest public class surfaces:")
    for count, name, path in widest_surfaces(tree):
        print(f"    {name} ({path}): {count}")

    runner = runner_counts(tree)
    if runner is None:
        print("measurement runner: not found")
    else:
        public, relays = runner
        print(f"measurement runner: {len(public)} public functions, {len(relays)} relays or empty functions")
        if verbose:
            print("    relays: " + ", ".join(relays))
    hooks = empty_hooks(tree)
    print(f"empty hook bodies (overrides that do nothing): {len(hooks)}")
    if verbose:
        for h in hooks:
            print("    " + h)
    friends, pairs = friend_classes(tree)
    by_folder = defaultdict(int)
    for folder, _a, _b in friends:
        by_folder[folder] += 1
    print(f"friend classes: {len(friends)} (" + ", ".join(f"{d} {n}" for d, n in sorted(by_folder.items())) +
          f"), {len(pairs)} mutual pairs" + (" (" + ", ".join(f"{a} <-> {b}" for a, b in pairs) + ")" if pairs else ""))
    askers, reads, home = running_askers(tree)
    print(f"asking app/ whether a measurement runs: {len(askers)} interface functions, "
          f"{len(reads)} reads of app/hub's flag outside app/hub (the flag is defined in {home or 'no file'})")
    if verbose:
        for a in askers:
            print("    " + a)

    path = start_path(tree)
    if path is None:
        print("start measurement path: MeasurementController::MessungStarten not found")
    else:
        direct, services, through, back = path
        print(f"start measurement path: {len(direct)} direct engine calls, {len(services)} direct calibration and "
              f"protocol service calls, {len(through)} calls through "
              f"the program's interfaces ({len(set(through))} functions), {len(back)} of them come back into "
              "the engine")
        if verbose:
            print("    direct: " + ", ".join(direct))
            print("    services: " + ", ".join(services))
            print("    through: " + ", ".join(f"{i}::{f}" for i, f in through))
        for iface, fn, qual in back:
            print(f"    back into the engine: {iface}::{fn} ({qual})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
