#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the calculator's web page from the window definition (the JSON that
unit1/definition/generate.py writes): every control becomes an absolutely
placed element at its designed point, painted in the definition's order, with
its text, font, colours and accessible name. The page lists them in reading
order (see reading_order), which is also the one column a narrow screen shows.
Nothing is inline: the page's scripts and style are files of their own, and
the controls' places and fonts generated style rules, so a host may forbid
inline script and style. The page's first result waits for two files: one
style sheet (page.css with the generated rules after it) and one deferred
script, page.js (the module's code as base64 text, module.js, emscripten's
loader, update.js and page.js, in that order). Each release has its own name,
made from its files' contents; the page names every file of its own with it
(`page.js?v=RELEASE`), so a browser never mixes an old file with a new page.

usage: generate_page.py page DEFINITION.json PAGE_DIR RESOURCES_DIR OUT_DIR PAGE_HTML
       generate_page.py release PAGE_DIR MODULE_DIR OUT_DIR PAGE_HTML FILE...
  page:    writes PAGE_HTML (the page without its release), OUT_DIR/page.css
           and OUT_DIR/manifest.webmanifest, and copies the picture and the
           icons into OUT_DIR
  release: writes OUT_DIR/page.js from emscripten's MODULE_DIR/pytagoras.wasm
           and pytagoras.js and the page's scripts, then OUT_DIR/index.html
           from PAGE_HTML and OUT_DIR/sw.js, which keeps FILE... (names inside
           OUT_DIR) under the release's name
"""
import base64
import hashlib
import html
import json
import re
import shutil
import sys
from pathlib import Path

ICON_SIZES = (16, 32, 48, 64, 128, 256)
# The page's scripts in page.js after emscripten's loader, in their order:
# update.js before page.js, so that page.js can tell of a module that cannot
# start with its notice.
PAGE_SCRIPTS = ("update.js", "page.js")


def css_rgb(colour):
    return "rgb(%d %d %d)" % tuple(colour)


def attributes(pairs):
    return "".join(' %s="%s"' % (name, html.escape(str(value), quote=True))
                   for name, value in pairs if value is not None)


def style(rules):
    return ";".join("%s:%s" % rule for rule in rules)


def label_font(control):
    weight = "bold" if control["bold"] else "normal"
    # The face by name, then the serif face the browser has.
    return '%s %dpx "%s",serif' % (weight, control["fontHeight"], control["fontFamily"])


def label_html(control, result_line, tag, paint):
    left, top, _, _ = control["bounds"]
    rules = [("left", "%dpx" % left), ("top", "%dpx" % top), ("font", label_font(control)), ("z-index", paint)]
    if control["textColour"]:
        rules.append(("color", css_rgb(control["textColour"])))
    if control["background"]:
        rules.append(("background", css_rgb(control["background"])))
    # The result line is a live region: a screen reader reads each result.
    role = "status" if control["name"] == result_line else None
    return "<%s%s>%s</%s>" % (
        tag, attributes([("id", control["name"]), ("class", "label"), ("role", role), ("style", style(rules))]),
        html.escape(control["text"]), tag)


def image_html(control, resources, paint):
    left, top, width, height = control["bounds"]
    picture = Path(control["picture"])
    double = picture.with_name(picture.stem + "@2x" + picture.suffix)
    srcset = "%s 2x" % double if (resources / double).exists() else None
    description_id = control["name"] + "-description" if control["accessibleDescription"] else None
    # Drawn at the control's top-left corner in its natural size; the rest of
    # the control shows the window behind it.
    natural_width, natural_height = png_size(resources / picture)
    image = "<img%s>" % attributes([
        ("src", str(picture)), ("srcset", srcset), ("width", natural_width), ("height", natural_height),
        ("alt", control["accessibleName"]), ("aria-describedby", description_id), ("draggable", "false")])
    description = ('<span id="%s" hidden>%s</span>' % (description_id, html.escape(control["accessibleDescription"]))
                   if description_id else "")
    rules = [("left", "%dpx" % left), ("top", "%dpx" % top), ("width", "%dpx" % width), ("height", "%dpx" % height),
             ("z-index", paint)]
    return "<div%s>%s%s</div>" % (
        attributes([("id", control["name"]), ("class", "image"), ("style", style(rules))]), image, description)


def png_size(path):
    header = path.read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("%s is no PNG file" % path)
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def label_for(control, controls):
    """The label whose text names the control, so the two stay one text."""
    for other in controls:
        if other["kind"] == "Label" and other["text"] == control["accessibleName"]:
            return other["name"]
    return None


def edit_html(control, controls, first, instruction, paint):
    left, top, width, _ = control["bounds"]
    labelled_by = label_for(control, controls)
    return "<input%s>" % attributes([
        ("id", control["name"]), ("class", "edit"), ("type", "text"),
        ("aria-labelledby", labelled_by),
        ("aria-label", None if labelled_by else control["accessibleName"] or None),
        # Screen readers speak a landmark's description nowhere, a focused
        # field's as it is entered: the instruction is heard as the page
        # opens (the focus starts there) and whenever a solution begins anew.
        ("aria-describedby", " ".join(c["name"] for c in instruction) if first and instruction else None),
        ("autocomplete", "off"), ("autocapitalize", "off"), ("spellcheck", "false"),
        ("autofocus", "" if first else None),
        ("style", style([("left", "%dpx" % left), ("top", "%dpx" % top), ("width", "%dpx" % width),
                         ("z-index", paint)]))])


def button_html(control, paint):
    left, top, width, height = control["bounds"]
    rules = [("left", "%dpx" % left), ("top", "%dpx" % top), ("width", "%dpx" % width), ("height", "%dpx" % height),
             ("z-index", paint)]
    return "<button%s>%s</button>" % (
        attributes([("id", control["name"]), ("class", "button"), ("type", "button"),
                    ("aria-label", control["accessibleName"] or None),
                    ("data-click", control["click"] or None), ("style", style(rules))]),
        html.escape(control["text"]))


def focusable_controls(controls):
    """Fields and buttons in tab order."""
    return sorted((c for c in controls if c["kind"] in ("Edit", "Button")), key=lambda c: c["tabOrder"])


def reading_order(controls):
    """The controls as the window is read, as lists: the lines above its
    first field from the top (the title, the instruction); each field after
    its caption and the buttons, in tab order; the lines below (the result
    line) and the pictures."""
    focusable = focusable_controls(controls)
    by_name = {c["name"]: c for c in controls}
    caption_of = {c["name"]: label_for(c, controls) for c in focusable}
    first_top = min(c["bounds"][1] for c in focusable)
    lines = sorted((c for c in controls if c["kind"] == "Label" and c["name"] not in caption_of.values()),
                   key=lambda c: (c["bounds"][1], c["bounds"][0]))
    middle = []
    for control in focusable:
        if caption_of[control["name"]]:
            middle.append(by_name[caption_of[control["name"]]])
        middle.append(control)
    return ([c for c in lines if c["bounds"][1] < first_top], middle,
            [c for c in lines if c["bounds"][1] >= first_top] + [c for c in controls if c["kind"] == "Image"])


def form_html(definition, resources, result_line):
    controls = definition["controls"]
    # Painted as the window paints: the drawn controls in the definition's
    # order, the fields and buttons above them all.
    painted = [c for c in controls if c["kind"] in ("Label", "Image")] + focusable_controls(controls)
    paint = {c["name"]: index + 1 for index, c in enumerate(painted)}
    stops = [c for c in focusable_controls(controls) if c["tabOrder"] >= 0]
    above, middle, below = reading_order(controls)
    # Of the lines above the fields the largest is the window's title, the
    # others are its instruction.
    title = max(above, key=lambda c: c["fontHeight"]) if above else None
    instruction = [c for c in above if c is not title]
    elements = []
    for control in above + middle + below:
        kind, name = control["kind"], control["name"]
        if kind == "Label":
            tag = "h1" if control is title else "p" if control in above else "div"
            elements.append(label_html(control, result_line, tag, paint[name]))
        elif kind == "Image":
            elements.append(image_html(control, resources, paint[name]))
        elif kind == "Edit":
            elements.append(edit_html(control, controls, stops and control is stops[0], instruction, paint[name]))
        else:
            elements.append(button_html(control, paint[name]))
    return "\n".join(elements)


def move_styles_to_sheet(page):
    """The page without style attributes, and a style sheet that gives each
    element its rules by its id (a host's policy may refuse inline style)."""
    rules = []

    def move(match):
        element = re.search(r'\sid="([^"]+)"', match.group(1) + match.group(3))
        if not element:
            raise SystemExit("an element with a style has no id: " + match.group(0)[:80])
        rules.append("#%s { %s; }" % (element.group(1), html.unescape(match.group(2))))
        return match.group(1) + match.group(3)

    # Tag names may hold digits (h1).
    page = re.sub(r'(<[a-z][a-z0-9]*\b[^>]*?)\sstyle="([^"]*)"([^>]*>)', move, page)
    if re.search(r'<[^>]*\sstyle=', page):
        raise SystemExit("a style attribute was left in the page")
    return page, "\n".join(rules) + "\n"


def narrow_start(sheet, client_width):
    """The one-column rules of the sheet (those for `.flow`, which page.js
    sets once it has measured the controls) again for the page's start: a
    page narrower than the window draws its first frame in one column
    already, before any script has run."""
    rules = re.findall(r"^\.flow ([^{]*\{[^}]*\})", sheet, re.M)
    if not rules:
        raise SystemExit("page.css has no one-column rules (.flow ...)")
    return "@media (max-width: %.2fpx) {\n%s\n}\n" % (
        client_width - 0.02, "\n".join(":root:not(.arranged) " + rule for rule in rules))


def write_page(definition_path, page_dir, resources, out_dir, page_html):
    definition = json.loads(definition_path.read_text(encoding="utf-8"))
    window = definition["window"]
    out_dir.mkdir(parents=True, exist_ok=True)

    template = (page_dir / "index.html").read_text(encoding="utf-8")
    description = window["accessibleDescription"]
    values = {
        "caption": html.escape(window["caption"]),
        "description": html.escape(description),
        "background": css_rgb(window["background"]),
        "width": "%dpx" % window["clientWidth"],
        "height": "%dpx" % window["clientHeight"],
        "client_width": str(window["clientWidth"]),
        "controls": form_html(definition, resources, "Label4"),
    }
    page = template
    for key, value in values.items():
        page = page.replace("{{%s}}" % key, value)
    if "{{" in page.replace("{{release}}", ""):
        raise SystemExit("index.html names a value the definition does not give: " + page[page.index("{{"):][:40])
    page, geometry = move_styles_to_sheet(page)
    window_values = ":root { --window-background: %s; --client-width: %s; --client-height: %s; }\n" % (
        values["background"], values["width"], values["height"])
    # One style sheet: the page's rules, then the window's (as two sheets
    # would cascade).
    sheet = (page_dir / "page.css").read_text(encoding="utf-8")
    (out_dir / "page.css").write_text(
        sheet + "\n/* Generated from the window definition. */\n" + window_values + geometry
        + narrow_start(sheet, window["clientWidth"]), encoding="utf-8")
    page_html.write_text(page, encoding="utf-8")

    icons = [{"src": "icons/mainicon-%d.png" % size, "sizes": "%dx%d" % (size, size), "type": "image/png"}
             for size in ICON_SIZES]
    icons.append({"src": "icons/mainicon.svg", "sizes": "any", "type": "image/svg+xml"})
    manifest = {
        "name": window["caption"],
        "short_name": "Pytagoras",
        "description": description,
        "lang": "sk",
        "dir": "ltr",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": "#%02x%02x%02x" % tuple(window["background"]),
        "theme_color": "#%02x%02x%02x" % tuple(window["background"]),
        "icons": icons,
    }
    (out_dir / "manifest.webmanifest").write_text(json.dumps(manifest, ensure_ascii=False, indent=1) + "\n",
                                                  encoding="utf-8")

    (out_dir / "icons").mkdir(exist_ok=True)
    for size in ICON_SIZES:
        shutil.copyfile(resources / "icons" / ("mainicon-%d.png" % size), out_dir / "icons" / ("mainicon-%d.png" % size))
    shutil.copyfile(resources / "mainicon.svg", out_dir / "icons" / "mainicon.svg")
    for control in definition["controls"]:
        if control["picture"]:
            picture = Path(control["picture"])
            for name in (picture, picture.with_name(picture.stem + "@2x" + picture.suffix)):
                if (resources / name).exists():
                    shutil.copyfile(resources / name, out_dir / name)


def name_files_with_release(page, files, release):
    """The page with each address of one of files (in src, href and srcset)
    followed by ?v=RELEASE, and the set of the files so named."""
    named = set()

    def address(name):
        if name not in files:
            return name
        named.add(name)
        return "%s?v=%s" % (name, release)

    def attribute(match):
        value = match.group(2)
        if match.group(1) == "srcset":
            value = ", ".join(" ".join([address(part.split()[0])] + part.split()[1:]) for part in value.split(","))
        else:
            value = address(value)
        return '%s="%s"' % (match.group(1), value)

    page = re.sub(r'\b(src|href|srcset)="([^"]*)"', attribute, page)
    return page, named


def write_page_script(page_dir, module_dir, out_dir):
    """page.js, the page's one script, in strict mode (emscripten's loader is
    written for it too): the module's code as base64 text, which module.js
    compiles at once, from a web server and from disk alike (where the
    browser can fetch nothing), then module.js, the loader and the page's
    scripts."""
    wasm = base64.b64encode((module_dir / "pytagoras.wasm").read_bytes()).decode()
    parts = ["'use strict';\n", "// The calculator's module.\nconst pytagorasWasmBase64 = '%s';\n" % wasm,
             (page_dir / "module.js").read_text(encoding="utf-8"),
             (module_dir / "pytagoras.js").read_text(encoding="utf-8")]
    parts += [(page_dir / name).read_text(encoding="utf-8") for name in PAGE_SCRIPTS]
    (out_dir / "page.js").write_text("\n".join(parts), encoding="utf-8")


def write_release(page_dir, module_dir, out_dir, page_html, files):
    write_page_script(page_dir, module_dir, out_dir)
    page = page_html.read_text(encoding="utf-8")
    digest = hashlib.sha256(page.encode())
    for name in sorted(files):
        digest.update(name.encode() + b"\0" + (out_dir / name).read_bytes())
    release = digest.hexdigest()[:16]
    page = page.replace("{{release}}", release)
    page, versioned = name_files_with_release(page, set(files), release)
    (out_dir / "index.html").write_text(page, encoding="utf-8")

    # The worker keeps each file under the address the page asks for.
    kept = ["./", "index.html"] + ["%s?v=%s" % (name, release) if name in versioned else name
                                   for name in sorted(files)]
    worker = (page_dir / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("{{cache}}", "pytagoras-" + release)
    worker = worker.replace("{{files}}", json.dumps(kept))
    (out_dir / "sw.js").write_text(worker, encoding="utf-8")


def main():
    if len(sys.argv) == 7 and sys.argv[1] == "page":
        write_page(Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4]), Path(sys.argv[5]), Path(sys.argv[6]))
    elif len(sys.argv) >= 6 and sys.argv[1] == "release":
        write_release(Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4]), Path(sys.argv[5]), sys.argv[6:])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
