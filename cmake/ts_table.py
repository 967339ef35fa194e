"""Writes a Qt Linguist .ts file's finished translations as a C++ table:
    ts_table.py IN.ts OUT.inc
one line per message: {"context", "source", "disambiguation", "translation"},"""
import sys
import xml.etree.ElementTree as ElementTree


def literal(text):
    # UTF-8 bytes as octal escapes: no character can merge with the next, and the file is ASCII.
    out = []
    for byte in (text or "").encode("utf-8"):
        char = chr(byte)
        if char in '"\\':
            out.append("\\" + char)
        elif 0x20 <= byte < 0x7F:
            out.append(char)
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


lines = []
for context in ElementTree.parse(sys.argv[1]).getroot().iter("context"):
    name = context.find("name").text
    for message in context.iter("message"):
        translation = message.find("translation")
        if translation.get("type") in ("unfinished", "vanished", "obsolete") or not translation.text:
            continue
        comment = message.find("comment")
        lines.append("{%s, %s, %s, %s},\n" % (literal(name), literal(message.find("source").text),
                                               literal(comment.text if comment is not None else ""),
                                               literal(translation.text)))
with open(sys.argv[2], "w", encoding="ascii") as out:
    out.writelines(sorted(lines))
