#!/usr/bin/env python3
"""Checks the links of README.md and of the Markdown files in doc/.

Every relative link must name a file that exists, and a link with a
fragment ("uci.md#the-clock") a heading of that file, as GitHub writes a
heading's anchor. README.md must link every file of doc/, so that none is
left where no reader finds it. Prints each broken or missing link and
exits 1 when there is one.

Usage: doc_links.py [SOURCE_DIR]   (default: the tree this file is in)
"""
import os
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
CODE_SPAN = re.compile(r"`[^`]*`")


def anchor(heading):
    # GitHub's anchor: lower case, punctuation dropped, blanks as hyphens.
    text = CODE_SPAN.sub(lambda m: m.group(0)[1:-1], heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def markdown_lines(path):
    """The lines of a Markdown file outside fenced code blocks."""
    in_fence = False
    with open(path, encoding="utf-8") as file:
        for line in file:
            if line.lstrip().startswith("```"):
                in_fence = not in_fence
            elif not in_fence:
                yield line


def anchors(path):
    return {anchor(line.lstrip("#")) for line in markdown_lines(path) if re.match(r"#{1,6} ", line)}


def links(path):
    for number, line in enumerate(markdown_lines(path), 1):
        for target in LINK.findall(CODE_SPAN.sub("", line)):
            yield number, target


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    root = os.path.normpath(root)
    doc_folder = os.path.join(root, "doc")
    readme = os.path.join(root, "README.md")
    pages = [readme] + sorted(os.path.join(doc_folder, name) for name in os.listdir(doc_folder) if name.endswith(".md"))
    faults = []
    linked_from_readme = set()
    for page in pages:
        shown = os.path.relpath(page, root)
        for number, target in links(page):
            if re.match(r"[a-z]+:", target):
                continue  # a web address or mail: not checked here
            name, _, fragment = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(page), name)) if name else page
            if page == readme:
                linked_from_readme.add(linked)
            if not os.path.isfile(linked):
                faults.append(f"{shown}:{number}: {target}: no such file")
            elif fragment and linked.endswith(".md") and fragment not in anchors(linked):
                faults.append(f"{shown}:{number}: {target}: no heading #{fragment} in {os.path.relpath(linked, root)}")
    for name in sorted(os.listdir(doc_folder)):
        path = os.path.join(doc_folder, name)
        if os.path.isfile(path) and path not in linked_from_readme:
            faults.append(f"README.md: no link to doc/{name}")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(pages)} pages, every link resolves, README.md links every file of doc/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
