#!/usr/bin/env python3
"""Writes tests/app/HubRecorder.h: for each hook table the hub calls through, a
class that records every call as a step name (the hook's name, first letter upper
case) and forwards it unchanged to the program's own part; for each signals object
the hub emits on, one that records each signal and emits it again on the program's
own; for each signals object the program emits on, one that hears each signal
first; tests/support/ServiceMocks.h: a gmock mock of each table owned outside app/
(the engine's, the protocol's, the calibration's, remote's and the measurement's), for
the subsystems' own test binaries, which link nothing of app/; and tests/app/HubMocks.h:
a gmock mock of each of the hub's interfaces (the members of app/hub/MainHooks.h) that
lives in app/, and one set of them the hub's tests hand to the controller.

    tools/hub-recorder.py          rewrite the headers
    tools/hub-recorder.py --check  exit 1 when a header no longer matches the tables

Run it again whenever a hook is added, removed or changes its signature.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "tests/app/HubRecorder.h"
MOCKS = ROOT / "tests/app/HubMocks.h"
SERVICE_MOCKS = ROOT / "tests/support/ServiceMocks.h"
HOOKS = ROOT / "app/hub/MainHooks.h"

# (header, class) of every table between the hub and the program's parts.
TABLES = [
    ("engine/IEngineRun.h", "IEngineRun"),
    ("engine/IMeasurementEvents.h", "IMeasurementEvents"),
    ("engine/ILimitStates.h", "ILimitStates"),
    ("engine/IEventLine.h", "IEventLine"),
    ("engine/IPeakHold.h", "IPeakHold"),
    ("engine/IAudioDevice.h", "IAudioDevice"),
    ("engine/ITestNoiseControl.h", "ITestNoiseControl"),
    ("engine/IMeasurementRun.h", "IMeasurementRun"),
    ("protocol/IProtocolData.h", "IProtocolData"),
    ("protocol/IProtocolWindows.h", "IProtocolWindows"),
    ("calibration/ICalibrationServices.h", "ICalibrationServices"),
    ("calibration/ICalibrationWindows.h", "ICalibrationWindows"),
    ("remote/IRemoteServices.h", "IRemoteServices"),
    ("app/settings/IProgramSettings.h", "IProgramSettings"),
    ("app/display/ILevelGraph.h", "ILevelGraph"),
    ("app/IWindowFrame.h", "IWindowFrame"),
    ("app/settings/ISettingsFacts.h", "ISettingsFacts"),
    ("app/settings/ISettingsSteps.h", "ISettingsSteps"),
    ("app/settings/IApplySettingsSteps.h", "IApplySettingsSteps"),
    ("measurement/IMeasurementProgram.h", "IMeasurementProgram"),
    ("measurement/IMeasurementDialogs.h", "IMeasurementDialogs"),
    ("engine/IEngineNotices.h", "IEngineNotices"),
    ("engine/IEngineRunHost.h", "IEngineRunHost"),
]

# (header, class) of every QObject whose signals the hub emits for the window: the
# recorder stands where the object stood, records each signal and emits it again on
# the program's own object.
SIGNALS = [
    ("app/display/DisplaySignals.h", "DisplaySignals"),
    ("app/WindowSignals.h", "WindowSignals"),
    ("calibration/CalibrationWindowSignals.h", "CalibrationWindowSignals"),
]

# (header, class) of every QObject whose signals the recorder hears where the
# program emits them, before the program's own listeners.
HEARD = [
    ("engine/EngineStatusSignals.h", "EngineStatusSignals"),
    ("measurement/MeasurementSignals.h", "MeasurementSignals"),
]

# Heard signals that are not steps of the order: what the run shows of its state
# (the readiness follows evaluations posted at moments the event loop decides).
NOT_STEPS = {
    "MeasurementSignals": {"readinessEvaluated", "spotSearchBegun", "spotSearchEnded"},
}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def matching(text, i, open_c, close_c):
    """Index just past the bracket that closes the one at i."""
    depth = 0
    while i < len(text):
        if text[i] == open_c:
            depth += 1
        elif text[i] == close_c:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    raise ValueError("unbalanced " + open_c)


def class_body(text, name):
    m = re.search(r"\bclass\s+" + name + r"\b[^;{]*\{", text)
    if not m:
        raise ValueError("class %s not found" % name)
    start = m.end() - 1
    return text[start + 1 : matching(text, start, "{", "}") - 1]


def split_top(params):
    parts, depth, cur = [], 0, ""
    for c in params:
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth -= 1
        if c == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += c
    if cur.strip():
        parts.append(cur)
    return [p.strip() for p in parts]


def param_list(text):
    """[(type, name)] of a parameter list; unnamed ones are named a0, a1, ..."""
    params = []
    for k, p in enumerate(split_top(text)):
        p = p.split("=")[0].strip()
        pm = re.match(r"(.*?)(\w+)$", p)
        if not pm or not pm.group(1).strip():
            params.append((p, "a%d" % k))
        else:
            params.append((pm.group(1).strip(), pm.group(2)))
    return params


def hooks(body):
    """(return type, name, [(type, name)], const) of every virtual except the destructor."""
    found = []
    for m in re.finditer(r"\bvirtual\s+", body):
        open_at = body.index("(", m.end())
        head = body[m.end() : open_at].strip()
        if head.startswith("~"):
            continue
        close_at = matching(body, open_at, "(", ")")
        params = param_list(body[open_at + 1 : close_at - 1])
        tail = re.match(r"\s*(const)?", body[close_at:])
        ret, name = re.match(r"(.*?)(\w+)$", head).groups()
        found.append((ret.strip(), name, params, bool(tail.group(1))))
    return found


def signal_list(body):
    """(name, [(type, name)]) of every signal declared in the class body."""
    m = re.search(r"\bsignals\s*:(.*?)(?:\b(?:public|protected|private)\s*:|$)", body, flags=re.S)
    return [(s.group(1), param_list(s.group(2))) for s in re.finditer(r"void\s+(\w+)\s*\(([^)]*)\)\s*;", m.group(1))]


def signals_of(cls, tables=SIGNALS):
    for header, name in tables:
        if name == cls:
            return header, signal_list(class_body(strip_comments((ROOT / header).read_text()), cls))
    return None


def recorder_head(cls, init):
    """The recorder class's first lines, up to its constructor's initialisers."""
    return ["class %sRecorder : public %s {" % (cls, cls), "public:", "    %sRecorder(%s& parts, HubSteps& steps)%s" % (cls, cls, init)]


def signal_recorder(cls, table, heard=False):
    """Stands in for the object (records each signal, then emits it on the program's
    own), or, heard, listens to the program's own object."""
    if heard:
        out = ["class %sRecorder : public QObject {" % cls, "public:", "    %sRecorder(%s& parts, HubSteps& steps)" % (cls, cls)]
    else:
        out = recorder_head(cls, "")
    out.append("    {")
    source = "&parts" if heard else "this"
    for name, params in table:
        if heard and name in NOT_STEPS.get(cls, ()):
            continue
        sig = ", ".join("%s" % p[0] for p in params)
        out.append("        connect(%s, &%s::%s, this, [s = &steps](%s) { s->add(\"%s\"); }, Qt::DirectConnection);"
                   % (source, cls, name, sig, name[0].upper() + name[1:]))
        if not heard:
            out.append("        connect(this, &%s::%s, &parts, &%s::%s, Qt::DirectConnection);" % (cls, name, cls, name))
    out += ["    }", "};", ""]
    return out


def forward_arg(ptype, pname):
    if "&&" in ptype or ("unique_ptr" in ptype and "&" not in ptype):
        return "std::move(%s)" % pname
    return pname


def recorder(cls, table):
    out = recorder_head(cls, " : parts_(parts), steps_(steps) {}") + [""]
    for ret, name, params, const in table:
        sig = ", ".join("%s %s" % p for p in params)
        args = ", ".join(forward_arg(*p) for p in params)
        ret_kw = "" if ret == "void" else "return "
        out.append("    %s %s(%s)%s override" % (ret, name, sig, " const" if const else ""))
        out.append("    {")
        out.append('        steps_.add("%s");' % (name[0].upper() + name[1:]))
        out.append("        %sparts_.%s(%s);" % (ret_kw, name, args))
        out.append("    }")
    out += ["", "private:", "    %s& parts_;" % cls, "    HubSteps& steps_;", "};", ""]
    return out


def hub_members():
    """(class, member) of every interface the hub calls, in the order of MainHooks."""
    return [(cls, member) for cls, member, _ in hub_parts()]


def hub_parts():
    """(class, member, nullable) of every interface the hub calls: a pointer member is
    a part that exists only with a window (null without one)."""
    body = class_body(strip_comments(HOOKS.read_text()).replace("struct MainHooks", "class MainHooks"), "MainHooks")
    return [(cls, member, kind == "*") for cls, kind, member in re.findall(r"(\w+)\s*([&*])\s*(\w+);", body)]


def header_of(cls):
    found = signals_of(cls)
    return found[0] if found else table_of(cls)[0]


def table_of(cls):
    for header, name in TABLES:
        if name == cls:
            return header, hooks(class_body(strip_comments((ROOT / header).read_text()), cls))
    raise ValueError("%s is not in TABLES" % cls)


def hooks_recorder():
    parts = hub_parts()
    always = [(cls, member) for cls, member, nullable in parts if not nullable]
    optional = [(cls, member) for cls, member, nullable in parts if nullable]
    out = [
        "// Records every call the hub makes through its interfaces.",
        "class MainHooksRecorder {",
        "public:",
        "    MainHooksRecorder(const MainHooks& parts, HubSteps& steps)",
    ]
    for k, (cls, member) in enumerate(always):
        out.append("        %s %s_(parts.%s, steps)" % (":" if k == 0 else ",", member, member))
    out.append("    {")
    if optional:
        out.append("        // The windows exist only with a window.")
    for cls, member in optional:
        out += ["        if (parts.%s)" % member, "            %s_.emplace(*parts.%s, steps);" % (member, member)]
    out.append("    }")
    given = ", ".join("%s_ ? &*%s_ : nullptr" % (m, m) if nullable else m + "_" for _, m, nullable in parts)
    out += ["", "    MainHooks hooks() { return MainHooks{%s}; }" % given, "", "private:"]
    out += ["    %s %s_;" % ("std::optional<%sRecorder>" % cls if nullable else cls + "Recorder", member)
            for cls, member, nullable in parts]
    out += ["};", ""]
    return out


def mock(cls, table):
    out = ["class Mock%s : public %s {" % (cls[1:] if cls.startswith("I") else cls, cls), "public:"]
    for ret, name, params, const in table:
        sig = ", ".join("%s %s" % p for p in params)
        if "," in ret:
            ret = "(%s)" % ret
        specs = "const, override" if const else "override"
        out.append("    MOCK_METHOD(%s, %s, (%s), (%s));" % (ret, name, sig, specs))
    out += ["};", ""]
    return out


def in_app(header):
    return header.startswith("app/")


def generate_service_mocks():
    services = [(header, cls) for header, cls in TABLES if not in_app(header)]
    lines = [
        "// Generated by tools/hub-recorder.py from the interface tables owned outside app/;",
        "// do not edit.",
        "#pragma once",
        "",
    ]
    lines += ['#include "%s"' % header for header, _ in services]
    lines += ["", "#include <gmock/gmock.h>", ""]
    for header, cls in services:
        lines += mock(cls, table_of(cls)[1])
    return "\n".join(lines)


def generate_mocks():
    members = hub_members()
    # Every interface the hub calls has its mock: its table is listed.
    for cls, _ in members:
        if not signals_of(cls):
            table_of(cls)
    own = [cls for cls, _ in members if not signals_of(cls) and in_app(header_of(cls))]
    lines = [
        "// Generated by tools/hub-recorder.py from the hub's interfaces; do not edit.",
        "#pragma once",
        "",
        '#include "support/ServiceMocks.h"',
        "",
    ]
    lines += ['#include "%s"' % header_of(cls) for cls, _ in members if signals_of(cls) or in_app(header_of(cls))]
    lines += [
        '#include "app/hub/MainHooks.h"',
        "",
        "#include <gmock/gmock.h>",
        "",
    ]
    for cls in own:
        lines += mock(cls, table_of(cls)[1])
    name = lambda cls: "Mock" + (cls[1:] if cls.startswith("I") else cls)
    lines += [
        "// One nice mock of each interface, handed to the hub as its parts.",
        "struct MockHooks {",
    ]
    lines += ["    %s %s;" % (cls if signals_of(cls) else "::testing::NiceMock<%s>" % name(cls), member) for cls, member in members]
    given = ", ".join("&" + m if nullable else m for _, m, nullable in hub_parts())
    lines += ["", "    MainHooks hooks() { return MainHooks{%s}; }" % given, "};", ""]
    return "\n".join(lines)


def generate():
    lines = [
        "// Generated by tools/hub-recorder.py from the hook tables; do not edit.",
        "#pragma once",
        "",
    ]
    lines += ['#include "%s"' % header for header, _ in TABLES + SIGNALS + HEARD]
    lines += [
        '#include "app/hub/MainHooks.h"',
        '#include "app/HubSteps.h"',
        "",
        "#include <optional>",
        "#include <utility>",
        "",
        "// Each class stands where the program's part stood, records the call and forwards",
        "// it unchanged.",
        "",
    ]
    for header, cls in TABLES:
        lines += recorder(cls, hooks(class_body(strip_comments((ROOT / header).read_text()), cls)))
    for header, cls in SIGNALS:
        lines += signal_recorder(cls, signals_of(cls)[1])
    for header, cls in HEARD:
        lines += signal_recorder(cls, signals_of(cls, HEARD)[1], heard=True)
    lines += hooks_recorder()
    return "\n".join(lines)


def main():
    outputs = [(OUT, generate()), (SERVICE_MOCKS, generate_service_mocks()), (MOCKS, generate_mocks())]
    if sys.argv[1:] == ["--check"]:
        stale = [path for path, text in outputs if not path.exists() or path.read_text() != text]
        for path in stale:
            print("%s does not match the hook tables: run tools/hub-recorder.py" % path.relative_to(ROOT))
        return 1 if stale else 0
    for path, text in outputs:
        path.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
