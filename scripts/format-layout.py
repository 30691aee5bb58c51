#!/usr/bin/env python3
"""Writes the layout files (assets/layout/*.json) in the form people read them in: two-space
indents, and any array or object that fits on one line (within 100 columns) on one line.
Only the spacing changes; the script checks that each file still reads as the same JSON. Files
without layout keys are data shared with the tools and are left as they are.

    scripts/format-layout.py [FILE ...]      # default: every assets/layout/*.json
    scripts/format-layout.py --check [FILE ...]   # exit 1 when a file is not formatted
"""
import json
import pathlib
import sys

WIDTH = 100
LAYOUT_KEYS = {"palette", "templates", "objects", "values"}
INDENT = "  "


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def write(value, indent, prefix_len):
    """The text of value starting at a column of prefix_len within a line indented by indent."""
    one_line = compact(value)
    if not isinstance(value, (dict, list)) or not value or len(indent) + prefix_len + len(one_line) <= WIDTH:
        return one_line
    inner = indent + INDENT
    if isinstance(value, list):
        items = [inner + write(v, inner, 0) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + indent + "]"
    items = []
    for key, v in value.items():
        head = json.dumps(key, ensure_ascii=False) + ": "
        items.append(inner + head + write(v, inner, len(head)))
    return "{\n" + ",\n".join(items) + "\n" + indent + "}"


def main(args):
    check = "--check" in args
    files = [pathlib.Path(a) for a in args if a != "--check"]
    if not files:
        files = sorted((pathlib.Path(__file__).resolve().parent.parent / "assets" / "layout").glob("*.json"))
    unformatted = []
    for path in files:
        text = path.read_text(encoding="utf-8")
        doc = json.loads(text)
        if not isinstance(doc, dict) or not LAYOUT_KEYS & doc.keys():
            continue  # data shared with the tools (content_area.json), kept as the tools write it
        out = write(doc, "", 0) + "\n"
        if json.loads(out) != doc:
            sys.exit(f"{path}: formatting would change the data")
        if out != text:
            unformatted.append(path)
            if not check:
                path.write_text(out, encoding="utf-8")
    if check and unformatted:
        print("not formatted: " + " ".join(str(p) for p in unformatted))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
