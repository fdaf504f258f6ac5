"""Makes the page's first frame one file to load: page.css and the scripts named go into index.html in place of the
tags that name them, and the page's Content-Security-Policy allows exactly those by their SHA-256 (the main script,
page.js, and the module, sorvane-core.js, stay files of their own, run once the page is drawn).

    python3 inline_page.py INDEX_HTML PAGE_CSS OUT_HTML NAME=SCRIPT...

NAME is the name index.html's tag gives (<script src="NAME"></script>), SCRIPT the file that takes its place.

The main script is made of the page's JavaScript files, joined in the order given inside one function, so that
they share its names and make no global (the build then minifies it):

    python3 inline_page.py join OUT_SCRIPT PAGE_JS...
"""
import base64
import hashlib
import os
import re
import sys

STYLE_TAG = '<link rel="stylesheet" href="page.css">'
SCRIPT_TAG = '<script src="%s"></script>'


def digest(text):
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def compact_css(css):
    """page.css without its comments and the blanks around braces and semicolons; a value is left as written
    (page.css has no comment marker or brace inside a string)."""
    css = re.sub(r"/\*.*?\*/", "", css, flags=re.S)
    css = re.sub(r"\s+", " ", css)
    css = re.sub(r"\s*([{};])\s*", r"\1", css)
    return css.replace(": ", ":").replace(";}", "}").strip()


def compact_html(html):
    """index.html without the line breaks and indents between its tags, which only lay out its source: each is a
    text node the browser would make, keep and pass over. Blanks within a line are left, where they may show."""
    return re.sub(r">[ \t]*\n\s*<", "><", html)


def replace_once(text, old, new, what):
    if text.count(old) != 1:
        sys.exit("inline_page: %s is not in index.html exactly once: %s" % (what, old))
    return text.replace(old, new)


def main(argv):
    read = lambda path: open(path, encoding="utf-8", newline="").read()
    if len(argv) >= 4 and argv[1] == "join":
        write(argv[2], '"use strict";\n(function () {\n%s})();\n' % "".join(read(path) for path in argv[3:]))
        return 0
    if len(argv) < 5 or not all("=" in arg for arg in argv[4:]):
        sys.exit(__doc__)
    html_path, css_path, out_path = argv[1:4]
    html, css = compact_html(read(html_path)), compact_css(read(css_path))
    # The page after its header is text inside a script element of its own until the main script makes it.
    for rest in re.findall(r'<script type="text/html"[^>]*>(.*?)</script>', html, flags=re.S):
        if "<script" in rest.lower() or "<!--" in rest:
            sys.exit("inline_page: the page after its header holds a script or a comment, which would end it early")
    if "</style" in css.lower():
        sys.exit("inline_page: page.css holds text that would end its element early")
    html = replace_once(html, STYLE_TAG, "<style>%s</style>" % css, "the stylesheet's tag")
    hashes = []
    for arg in argv[4:]:
        name, path = arg.split("=", 1)
        js = read(path).strip()
        if "</script" in js.lower() or "<!--" in js:
            sys.exit("inline_page: %s holds text that would end its element early" % name)
        html = replace_once(html, SCRIPT_TAG % name, "<script>%s</script>" % js, "the tag of " + name)
        hashes.append(digest(js))
    html = replace_once(html, "script-src 'self'", "script-src 'self' %s" % " ".join(hashes), "script-src 'self'")
    html = replace_once(html, "style-src 'self'", "style-src %s" % digest(css), "style-src 'self'")
    write(out_path, html)
    return 0


def write(path, text):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(text)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
