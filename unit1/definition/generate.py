#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns the window definition (a Qt Designer .ui file) into plain data for the
front ends that do not read .ui files: a C++ header (unit1/windowdefinition.h
gives its types) and the same as JSON for the web page.

usage: generate.py FORM.ui OUT.h OUT.json
"""
import json
import sys
import xml.etree.ElementTree as ET

KINDS = {"TEdit": "Edit", "TButton": "Button", "TLabel": "Label", "TImage": "Image"}


def prop(widget, name):
    for p in widget.findall("property"):
        if p.get("name") == name:
            return p[0]
    return None


def text_of(widget, name):
    node = prop(widget, name)
    return node.text or "" if node is not None else ""


def number(widget, name, default=0):
    node = prop(widget, name)
    return int(node.text) if node is not None else default


def rgb(color):
    return [int(color.find(c).text) for c in ("red", "green", "blue")]


def palette_colour(widget, role):
    node = prop(widget, "palette")
    if node is None:
        return None
    for colorrole in node.iter("colorrole"):
        if colorrole.get("role") == role:
            return rgb(colorrole.find("brush/color"))
    return None


def rect(widget):
    r = prop(widget, "geometry")
    return [int(r.find(k).text) for k in ("x", "y", "width", "height")]


def load(path):
    root = ET.parse(path).getroot()
    form = root.find("widget")
    tab_order = [t.text for t in root.findall("tabstops/tabstop")]
    # The handler each control's click is bound to, by name ("Button1Click").
    clicks = {c.findtext("sender"): c.findtext("slot").removesuffix("()")
              for c in root.findall("connections/connection") if c.findtext("signal") == "clicked()"}
    position = prop(form, "framePosition")
    geometry = rect(form)
    window = {
        "caption": text_of(form, "windowTitle"),
        "accessibleDescription": text_of(form, "accessibleDescription"),
        "left": int(position.find("x").text),
        "top": int(position.find("y").text),
        "clientWidth": geometry[2],
        "clientHeight": geometry[3],
        "background": palette_colour(form, "Window"),
    }
    controls = []
    for widget in form.findall("widget"):
        kind = KINDS[widget.get("class")]
        name = widget.get("name")
        font = prop(widget, "font")
        family = font.find("family").text if font is not None and font.find("family") is not None else ""
        bold = font is not None and font.find("bold") is not None and font.find("bold").text == "true"
        opaque = prop(widget, "autoFillBackground") is not None and prop(widget, "autoFillBackground").text == "true"
        picture = text_of(widget, "picture")
        controls.append({
            "name": name,
            "kind": kind,
            "bounds": rect(widget),
            "text": text_of(widget, "text"),
            "accessibleName": text_of(widget, "accessibleName"),
            "accessibleDescription": text_of(widget, "accessibleDescription"),
            "fontFamily": family,
            "fontHeight": number(widget, "fontHeight"),
            "bold": bold,
            "textColour": palette_colour(widget, "WindowText"),
            "background": palette_colour(widget, "Window") if opaque else None,
            "tabOrder": tab_order.index(name) if name in tab_order else -1,
            "picture": picture.removeprefix(":/"),
            "click": clicks.get(name, ""),
        })
    return window, controls


def cpp_string(value):
    # Every byte outside printable ASCII as an escape, so the header's bytes
    # are UTF-8 whatever the compiler's source character set.
    out = []
    for byte in value.encode("utf-8"):
        ch = chr(byte)
        if ch in '"\\' or byte < 0x20 or byte > 0x7E:
            out.append("\\%03o" % byte)
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def cpp_rgb(value):
    return "std::nullopt" if value is None else "Rgb{%d, %d, %d}" % tuple(value)


def write_header(path, window, controls):
    lines = [
        "// Generated from the window definition (tform1.ui) by generate.py.",
        "#pragma once",
        "",
        '#include "unit1/windowdefinition.h"',
        "",
        "namespace unit1 {",
        "",
        "inline constexpr FormDefinition<%d> TForm1Definition{" % len(controls),
        "    WindowDefinition{%s, %s, %d, %d, %d, %d, %s}," % (
            cpp_string(window["caption"]), cpp_string(window["accessibleDescription"]),
            window["left"], window["top"], window["clientWidth"], window["clientHeight"],
            cpp_rgb(window["background"])),
        "    {{",
    ]
    for c in controls:
        lines.append(
            "        ControlDefinition{%s, ControlKind::%s, Rect{%d, %d, %d, %d}, %s, %s, %s, %s, %d, %s, %s, %s, %d, %s}," % (
                cpp_string(c["name"]), c["kind"], *c["bounds"], cpp_string(c["text"]),
                cpp_string(c["accessibleName"]), cpp_string(c["accessibleDescription"]),
                cpp_string(c["fontFamily"]), c["fontHeight"], "true" if c["bold"] else "false",
                cpp_rgb(c["textColour"]), cpp_rgb(c["background"]), c["tabOrder"],
                cpp_string(c["picture"])))
    lines += ["    }},", "};", "", "}  // namespace unit1", ""]
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


def main():
    source, header, json_path = sys.argv[1:4]
    window, controls = load(source)
    write_header(header, window, controls)
    with open(json_path, "w", encoding="utf-8") as out:
        json.dump({"window": window, "controls": controls}, out, ensure_ascii=False, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
