#!/usr/bin/python3
"""A screen reader's view of a program, through pyatspi (the registry on the test's own buses).

    atspi_client.py present NAME              exit 0 when an application NAME is on the desktop
    atspi_client.py driver DRIVER_IN X Y      the bridge's protocol against atspi_driver: the tree,
                                              requests, events; DRIVER_IN is the driver's command
                                              pipe, X Y its window's screen position
    atspi_client.py program                   the program's main window: names and roles, setting
                                              the clock, the check box, Tab moving the focus
    atspi_client.py english                   the main window started in English: the names, and
                                              no Cyrillic anywhere in its tree
Prints "ok: ..." for each check and "FAIL: ..." (exit 1) for the first that fails.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402


def fail(what):
    print(f"FAIL: {what}", flush=True)
    sys.exit(1)


def expect(actual, wanted, what):
    if actual != wanted:
        fail(f"{what}: got {actual!r}, expected {wanted!r}")
    print(f"ok: {what} = {actual!r}", flush=True)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def states(obj):
    return sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())


class Events:
    """Records the events of one application while a step runs."""

    def __init__(self, app_name, kinds):
        self.app_name = app_name
        self.seen = []
        self.kinds = kinds
        for kind in kinds:
            pyatspi.Registry.registerEventListener(self.on_event, kind)

    def on_event(self, event):
        try:
            app = event.source.getApplication() if event.source else None
            if app is None or app.name != self.app_name:
                return
            self.seen.append((event.type, event.source.name, event.detail1, event.detail2, event.any_data))
        except GLib.Error:
            pass

    def wait_for(self, predicate, what, seconds=5):
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for seen in self.seen:
                if predicate(seen):
                    print(f"ok: event {what}: {seen[0]} on {seen[1]!r}", flush=True)
                    return seen
            context.iteration(False) or time.sleep(0.01)
        fail(f"no event {what} within {seconds} s; seen: {self.seen[-10:]}")

    def close(self):
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(self.on_event, kind)


def driver_check(driver_in, window_x, window_y):
    def command(line):
        with open(driver_in, "w") as pipe:
            pipe.write(line + "\n")

    app = application("atspi-driver")
    if app is None:
        fail("no application atspi-driver on the desktop")
    print("ok: the driver is on the desktop", flush=True)

    # The tree: roles, names, states of each object, as a screen reader walks it.
    expect(app.getRoleName(), "application", "the root's role")
    expect(app.childCount, 1, "windows")
    frame = app[0]
    expect((frame.getRoleName(), frame.name), ("frame", "Driver window"), "the window")
    expect(frame.parent.name, "atspi-driver", "the window's parent")
    rows = [(c.getRoleName(), c.name, c.getIndexInParent()) for c in frame]
    expect(
        rows,
        [
            ("label", "Clock, Hz", 0),
            ("entry", "Clock, Hz", 1),
            ("spin button", "UBRR", 2),
            ("check box", "Double speed", 3),
            ("text", "Result", 4),
        ],
        "the window's controls",
    )
    label, clock, ubrr, double, result = (frame[i] for i in range(5))
    expect(states(frame), ["active", "enabled", "sensitive", "showing", "visible"], "the window's states")
    expect(
        states(clock),
        ["editable", "enabled", "focusable", "focused", "selectable text", "sensitive", "showing", "single line",
         "visible"],
        "the clock box's states",
    )
    expect(states(double), ["checkable", "enabled", "focusable", "sensitive", "showing", "visible"],
           "the check box's states")
    expect("read only" in states(result), True, "the result box is read-only")
    expect(
        sorted(clock.get_interfaces()), ["Accessible", "Component", "EditableText", "Text"], "the clock box's interfaces"
    )
    expect(sorted(result.get_interfaces()), ["Accessible", "Component", "Text"], "the result box's interfaces")
    expect(sorted(label.get_interfaces()), ["Accessible", "Component"], "the label's interfaces")

    # Relations and attributes.
    relations = {r.getRelationType(): [r.getTarget(i).name for i in range(r.getNTargets())]
                 for r in clock.getRelationSet()}
    expect(relations, {pyatspi.RELATION_LABELLED_BY: ["Clock, Hz"]}, "the clock box is labelled by the label")
    relations = {r.getRelationType(): [r.getTarget(i).getRoleName() for i in range(r.getNTargets())]
                 for r in label.getRelationSet()}
    expect(relations, {pyatspi.RELATION_LABEL_FOR: ["entry"]}, "the label labels the box")
    attributes = dict(a.split(":", 1) for a in result.getAttributes())
    expect((attributes.get("live"), attributes.get("container-live")), ("polite", "polite"), "a live region")

    # Text: content, caret, pieces by granularity and boundary.
    text = clock.queryText()
    expect((text.getText(0, -1), text.characterCount, text.caretOffset), ("16000000", 8, 8), "the clock's text")
    expect(text.getText(2, 5), "000", "a range of the text")
    expect(text.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_CHAR), ("0", 2, 3), "the character at 2")
    expect(text.getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_LINE_START), ("16000000", 0, 8), "the line at 3")
    expect(Atspi.Text.get_string_at_offset(clock, 1, Atspi.TextGranularity.WORD).content, "16000000",
           "the word at 1")

    # Extents: inside the window, on the screen and in the window's coordinates.
    component = clock.queryComponent()
    screen = component.getExtents(pyatspi.DESKTOP_COORDS)
    expect((screen.x, screen.y, screen.width, screen.height), (window_x + 140, window_y + 10, 150, 22),
           "the clock box on the screen")
    window = component.getExtents(pyatspi.WINDOW_COORDS)
    expect((window.x, window.y), (140, 10), "the clock box in the window")
    framed = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    expect((framed.x, framed.y, framed.width, framed.height), (window_x, window_y, 400, 240), "the window's extents")
    at = frame.queryComponent().getAccessibleAtPoint(window_x + 150, window_y + 55, pyatspi.DESKTOP_COORDS)
    expect(at.name if at else None, "UBRR", "the object under a point")

    events = Events("atspi-driver", ["object:state-changed", "focus:", "object:text-changed",
                                     "object:property-change:accessible-value"])

    # Requests go to the tree, and its events come back.
    expect(clock.queryEditableText().setTextContents("8000000"), True, "SetTextContents")
    expect(text.getText(0, -1), "8000000", "the new text")
    events.wait_for(lambda e: e[0] == "object:text-changed:insert" and e[4] == "8000000", "text inserted")
    events.wait_for(lambda e: e[0] == "object:text-changed:delete" and e[4] == "16000000", "text removed")
    expect(clock.queryEditableText().insertText(0, "1", 1), True, "InsertText")
    expect(text.getText(0, -1), "18000000", "the text after an insertion")

    value = ubrr.queryValue()
    expect((value.currentValue, value.minimumValue, value.maximumValue, value.minimumIncrement),
           (103.0, 0.0, 4095.0, 1.0), "the spin button's value")
    value.currentValue = 51
    expect(value.currentValue, 51.0, "the value after setting it")
    events.wait_for(lambda e: e[0] == "object:property-change:accessible-value" and e[1] == "UBRR", "value changed")
    value.currentValue = 5000
    expect(value.currentValue, 51.0, "the value after setting one out of range")

    action = double.queryAction()
    expect((action.nActions, action.getName(0)), (1, "click"), "the check box's action")
    expect(action.doAction(0), True, "DoAction")
    expect("checked" in states(double), True, "checked after the action")
    events.wait_for(lambda e: e[0] == "object:state-changed:checked" and e[2] == 1, "checked")

    # The program moves the focus: the screen reader hears it.
    command("focus 5")
    events.wait_for(lambda e: e[0] == "object:state-changed:focused" and e[1] == "UBRR" and e[2] == 1, "focus")
    events.wait_for(lambda e: e[0] == "focus:" and e[1] == "UBRR", "Focus")
    expect(clock.queryComponent().grabFocus(), True, "GrabFocus")
    events.wait_for(lambda e: e[0] == "object:state-changed:focused" and e[1] == "Clock, Hz" and e[2] == 1,
                    "focus back on the clock")
    events.close()


def descendants(obj):
    for child in obj:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    found = [o for o in descendants(root) if o.getRoleName() == role and o.name == name]
    if len(found) != 1:
        fail(f"{len(found)} objects {role} {name!r}")
    return found[0]


def wait_until(predicate, what, seconds=5):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            print(f"ok: {what}", flush=True)
            return value
        context.iteration(False) or time.sleep(0.02)
    fail(f"not within {seconds} s: {what}")


def screen_of(accessible):
    """The pixels of the screen where the object lies."""
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return subprocess.run(["import", "-window", "root", "-crop", f"{box.width}x{box.height}+{box.x}+{box.y}",
                           "rgb:-"], check=True, capture_output=True).stdout


def program_check():
    app = application("BAUDORA")
    if app is None:
        fail("no application BAUDORA on the desktop")
    expect(app.childCount, 1, "windows")
    frame = app[0]
    expect((frame.getRoleName(), frame.name), ("frame", "Baudora"), "the window")

    # Each control by the name a sighted user reads beside it, with the role it has.
    for role, name in [
        ("spin button", "Частота кв. резонатора, Гц"),
        ("spin button", "Коэффициент деления UBRR"),
        ("combo box", "Скорость, Бод"),
        ("entry", "Расчетная скорость, бит/c"),
        ("check box", "CKDIV8"),
        ("panel", "Режим UART"),
        ("radio button", "асинхронный режим, единичная скорость"),
        ("radio button", "асинхронный режим, двойная скорость"),
        ("push button", "О программе"),
        ("push button", "Exit"),
        ("link", "Baudora"),
    ]:
        find(frame, role, name)
    print("ok: every control by its name and role", flush=True)
    clock = find(frame, "spin button", "Частота кв. резонатора, Гц")
    ubrr = find(frame, "spin button", "Коэффициент деления UBRR")
    result = find(frame, "entry", "Расчетная скорость, бит/c")
    double = find(frame, "check box", "CKDIV8")
    expect(clock.queryValue().currentValue, 4000000.0, "the clock's value")
    attributes = dict(a.split(":", 1) for a in result.getAttributes())
    expect(attributes.get("container-live"), "polite", "the result is a live region")
    box = clock.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    window = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    inside = (window.x <= box.x and box.x + box.width <= window.x + window.width and window.y <= box.y
              and box.y + box.height <= window.y + window.height and box.width > 0)
    expect(inside, True, "the clock box lies inside the window on the screen")

    events = Events("BAUDORA", ["object:text-changed", "focus:", "object:state-changed"])

    # A new clock through EditableText: UBRR and the result follow as for typing, on the screen
    # too (with nothing else happening in the window), and the result box says so without the focus.
    ubrr_before = screen_of(ubrr)
    expect(clock.queryEditableText().setTextContents("16000000"), True, "SetTextContents on the clock")
    wait_until(lambda: ubrr.queryValue().currentValue == 51.0, "UBRR follows the clock")
    wait_until(lambda: screen_of(ubrr) != ubrr_before, "the UBRR box shows its new value on the screen")
    expect(result.queryText().getText(0, -1), "19230.8±0.16%", "the result")
    events.wait_for(lambda e: e[0] == "object:text-changed:insert" and e[1] == "Расчетная скорость, бит/c",
                    "the result inserted")

    # The check box's action toggles it, as a click does.
    expect(double.queryAction().doAction(0), True, "the check box's action")
    wait_until(lambda: "checked" in states(double), "CKDIV8 checked")
    events.wait_for(lambda e: e[0] == "object:state-changed:checked" and e[1] == "CKDIV8" and e[2] == 1,
                    "CKDIV8 checked")

    # Tab from the clock box: the screen reader hears the focus move to the check box.
    box = clock.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + 10), str(box.y + box.height // 2), "click", "1"],
                   check=True)
    events.wait_for(lambda e: e[0] == "focus:" and e[1] == "Частота кв. резонатора, Гц", "focus on the clock")
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    events.wait_for(lambda e: e[0] == "focus:" and e[1] == "CKDIV8", "focus on CKDIV8 after Tab")
    events.close()


def english_check():
    """The program started under an English locale: its controls by their English names, and no
    name or description anywhere in its tree in Cyrillic."""
    app = application("BAUDORA")
    if app is None:
        fail("no application BAUDORA on the desktop")
    frame = app[0]
    for role, name in [
        ("spin button", "Crystal frequency, Hz"),
        ("spin button", "UBRR divider"),
        ("combo box", "Baud rate"),
        ("entry", "Actual rate, bit/s"),
        ("panel", "UART mode"),
        ("radio button", "asynchronous, normal speed"),
        ("radio button", "asynchronous, double speed (U2X)"),
        ("push button", "About"),
    ]:
        find(frame, role, name)
    print("ok: every control by its English name", flush=True)
    objects = [frame] + list(descendants(frame))
    cyrillic = [(o.getRoleName(), o.name, o.description) for o in objects
                if any("\u0400" <= c <= "\u04ff" for c in (o.name or "") + (o.description or ""))]
    expect(cyrillic, [], "names and descriptions in Cyrillic")
    print(f"ok: none of {len(objects)} objects speaks Cyrillic", flush=True)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "present":
        sys.exit(0 if application(sys.argv[2]) is not None else 1)
    if len(sys.argv) == 2 and sys.argv[1] == "program":
        program_check()
        return
    if len(sys.argv) == 2 and sys.argv[1] == "english":
        english_check()
        return
    if len(sys.argv) == 5 and sys.argv[1] == "driver":
        driver_check(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
        return
    print(__doc__, file=sys.stderr)
    sys.exit(2)


if __name__ == "__main__":
    main()
