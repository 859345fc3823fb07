#!/usr/bin/env python3
"""Checks the packed resources against what the skins and the program need.

Standard library only, so that it runs wherever the tests run:
  check_skin_assets.py [resources dir]
Exits non-zero and lists every fault found.
"""
import json
import os
import re
import struct
import sys
import zlib

RES = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "resources")
SKIN = os.path.join(RES, "skin")
SKINS = ("Setting.xml", "tool.xml", "boolean.xml", "pilaotixing.xml")

faults = []


def fault(msg):
    faults.append(msg)


# ------------------------------------------------------------- skin markup

TAG = re.compile(r"<(/?)([A-Za-z_][\w:]*)((?:\s+[\w:]+\s*=\s*\"[^\"]*\")*)\s*(/?)>")
ATTR = re.compile(r"([\w:]+)\s*=\s*\"([^\"]*)\"")
ENTITIES = {"&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"', "&apos;": "'"}


def unescape(v):
    return re.sub(r"&(amp|lt|gt|quot|apos);", lambda m: ENTITIES[m.group(0)], v)


def parse_skin(name):
    """Elements as (tag, [(attr, value)], parent index) in document order.
    A list, not a dict, per element: the skins repeat attributes on purpose."""
    text = open(os.path.join(SKIN, name), encoding="utf-8").read()
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    text = re.sub(r"<\?.*?\?>", "", text, flags=re.S)
    elements, stack, pos = [], [], 0
    for m in TAG.finditer(text):
        if text[pos:m.start()].strip():
            fault("%s: stray text before <%s>" % (name, m.group(2)))
        pos = m.end()
        closing, tag, attrs, empty = m.groups()
        if closing:
            if not stack or elements[stack[-1]][0] != tag:
                fault("%s: unmatched </%s>" % (name, tag))
            else:
                stack.pop()
            continue
        pairs = [(a, unescape(v)) for a, v in ATTR.findall(attrs)]
        elements.append((tag, pairs, stack[-1] if stack else -1))
        if not empty:
            stack.append(len(elements) - 1)
    if text[pos:].strip():
        fault("%s: markup the skin parser cannot read after <%s>" % (name, elements[-1][0]))
    if stack and stack != [0]:
        fault("%s: unclosed <%s>" % (name, elements[stack[-1]][0]))
    return elements


def attr(pairs, key):
    """Last value of an attribute, as the builder applies it."""
    val = None
    for a, v in pairs:
        if a == key:
            val = v
    return val


def size_of(pairs):
    pos = attr(pairs, "pos")
    w = h = None
    if pos:
        l, t, r, b = (int(x) for x in pos.split(","))
        w, h = r - l, b - t
    if attr(pairs, "width"):
        w = int(attr(pairs, "width"))
    if attr(pairs, "height"):
        h = int(attr(pairs, "height"))
    return w, h


IMAGE_ATTRS = ("bkimage", "normalimage", "hotimage", "pushedimage", "focusedimage",
               "disabledimage", "DisabledImage", "foreimage", "selectedimage",
               "selectedhotimage", "selectedpushedimage", "thumbimage",
               "thumbhotimage", "thumbpushedimage")


def image_spec(spec):
    """(file name, dest size or None) of an image spec."""
    if "='" not in spec:
        return spec, None
    keys = dict(re.findall(r"(\w+)='([^']*)'", spec))
    dest = None
    if "dest" in keys:
        l, t, r, b = (int(x) for x in keys["dest"].split(","))
        dest = (r - l, b - t)
    return keys.get("file") or keys.get("res"), dest


# ------------------------------------------------------------- file formats

def archive_path(name):
    """The archive finds entries case-insensitively with '\\' read as '/'."""
    want = name.replace("\\", "/").lower()
    for root, _, files in os.walk(SKIN):
        for f in files:
            rel = os.path.relpath(os.path.join(root, f), SKIN).replace(os.sep, "/")
            if rel.lower() == want:
                return os.path.join(root, f)
    return None


def png_info(path):
    """(width, height, rows of RGBA bytes or None when not 8-bit RGBA)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, idat, ihdr = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    w, h, depth, ctype, _, _, interlace = ihdr
    if depth != 8 or ctype != 6 or interlace:
        return w, h, None
    raw, rows, stride, prev = zlib.decompress(idat), [], w * 4, bytearray(w * 4)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        rows.append(line)
        prev = line
    return w, h, rows


def gif_info(path):
    """(width, height, loops, [(delay, disposal)]) of a GIF."""
    d = open(path, "rb").read()
    if d[:6] not in (b"GIF87a", b"GIF89a"):
        return None
    w, h, flags = struct.unpack("<HHB", d[6:11])
    pos = 13 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0)
    loops, frames, gce = None, [], (0, 0)

    def skip_blocks(p):
        while d[p]:
            p += d[p] + 1
        return p + 1

    while pos < len(d):
        b = d[pos]
        if b == 0x3B:
            break
        if b == 0x21:
            label = d[pos + 1]
            if label == 0xF9:
                packed, delay = d[pos + 3], struct.unpack("<H", d[pos + 4:pos + 6])[0]
                gce = (delay, (packed >> 2) & 7)
            elif label == 0xFF and d[pos + 3:pos + 14] == b"NETSCAPE2.0":
                loops = struct.unpack("<H", d[pos + 16:pos + 18])[0]
            pos = skip_blocks(pos + 2)
        elif b == 0x2C:
            packed = d[pos + 9]
            pos += 10
            if packed & 0x80:
                pos += 3 << ((packed & 7) + 1)
            pos = skip_blocks(pos + 1)
            frames.append(gce)
            gce = (0, 0)
        else:
            fault("%s: unreadable GIF block at %d" % (path, pos))
            break
    return w, h, loops, frames


def mp3_info(path):
    """(MPEG version id, layer id, channels, seconds) counted over frames."""
    d = open(path, "rb").read()
    pos = 0
    if d[:3] == b"ID3":
        pos = 10 + ((d[6] << 21) | (d[7] << 14) | (d[8] << 7) | d[9])
    rates = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
    kbps = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)
    first, samples, rate = None, 0, 0
    while pos + 4 <= len(d):
        h = struct.unpack(">I", d[pos:pos + 4])[0]
        if h >> 21 != 0x7FF:
            break
        ver, layer = (h >> 19) & 3, (h >> 17) & 3
        br, sr, pad, mode = (h >> 12) & 15, (h >> 10) & 3, (h >> 9) & 1, (h >> 6) & 3
        if ver != 3 or layer != 1 or br in (0, 15) or sr == 3:
            return (ver, layer, None, None)
        rate = rates[ver][sr]
        size = 144 * kbps[br] * 1000 // rate + pad
        body = d[pos + 4:pos + size]
        if first is None:
            first = (ver, layer, 1 if mode == 3 else 2)
            if b"Xing" in body[:40] or b"Info" in body[:40]:
                pos += size
                continue
        samples += 1152
        pos += size
    return first + (samples / rate if rate else 0,)


# ------------------------------------------------------------- the checks

# Images that the program sets on a control at run time (mode, fatigue
# level, player state, section animation), with the control that shows them.
CODE_IMAGES = {
    "tool.xml": [("ButtonT3", "tool\\ButtonT3%d.png" % i) for i in (0, 1, 2)],
    "Setting.xml":
        [("txt_mode1", "setting\\hybk%d.png" % i) for i in (1, 2)] +
        [("btn_mode", "setting\\" + n) for n in ("LOGO08zt.png", "LOGO_08_1.png", "LOGO_08.png")] +
        [("lbl_xiaonian", "Setting\\dqzt0%d.png" % i) for i in (3, 5, 7)] +
        [("optJiankang", "Setting\\%s.png" % n) for n in ("3", "3-1", "3-2", "4", "4-1", "4-2")] +
        [("btn_startyanbaojiancao1", "yanbaojiancao\\%s.png" % n) for n in ("ybjczt", "ybjcks")] +
        [("gif_tavolen", "yanbaojiancao\\GIF\\%d%s.gif" % (n, v)) for n in range(1, 6) for v in ("", "-2")],
}

# Controls the windows bind by name; a rename in a skin breaks the program.
BOUND = {
    "Setting.xml": "btnExit btnSetting optHuyan optJiankang optGuanYu LeftTab "
                   "btn_showyanbaojiancao1 btn_startyanbaojiancao btn_startyanbaojiancao1 "
                   "gif_tavolen text_yb_xiaojie text_yb_xiaojie_sm text_yb_time slider1 "
                   "chk_zhumian txt_mode txt_mode1 btn_mode txt_diuannaoshiyong opt_yanse1 "
                   "opt_yanse2 opt_yanse3 opt_yanse4 opt_yanse5 txt_yanse txt_tongjixinxi "
                   "txt_pilaoshiyong txt_riqi lbl_xiaonian HuYantieshi btn_clk_to1 btn_clk_to2 "
                   "btn_clk_to3 btn_quityanbaojiancao btn_resetyanbaojiancao",
    "tool.xml": "ModeText ButtonT1 ButtonT2 ButtonT3 ButtonT4 tool_background",
    "boolean.xml": "opt_qidong opt_tixing opt_fuchuang",
    "pilaotixing.xml": "btn_ybjc btn_ybjcc",
}


def check_image(skin, owner, spec, expect, seen):
    name, dest = image_spec(spec)
    if not name:
        return
    path = archive_path(name)
    if not path:
        fault("%s: %s names %s, which is not in the archive" % (skin, owner, name))
        return
    seen.add(path)
    if dest:
        expect = dest
    if name.lower().endswith(".gif"):
        info = gif_info(path)
        if not info:
            fault("%s: not a GIF" % name)
            return
        w, h, loops, frames = info
        if (w, h) != expect:
            fault("%s: %dx%d, shown at %dx%d by %s" % (name, w, h, expect[0], expect[1], owner))
        if loops != 0:
            fault("%s: does not loop forever" % name)
        if len(frames) < 2:
            fault("%s: %d frame(s), not an animation" % (name, len(frames)))
        if any(delay == 0 for delay, _ in frames):
            fault("%s: a frame without delay" % name)
        # stb_image reads freed memory on "restore to previous" frames
        if any(disposal == 3 for _, disposal in frames):
            fault("%s: uses the 'previous' disposal" % name)
        if os.path.getsize(path) > 100 * 1024:
            fault("%s: %d bytes, too large" % (name, os.path.getsize(path)))
        return
    info = png_info(path)
    if not info:
        fault("%s: not a PNG" % name)
        return
    if expect and None not in expect and (info[0], info[1]) != tuple(expect):
        fault("%s: %dx%d, shown at %dx%d by %s" % (name, info[0], info[1], expect[0], expect[1], owner))


def check_layered_background(skin, path):
    """A per-pixel-alpha window shows its background's alpha as its shape:
    the corners must be clear and the edges fade."""
    w, h, rows = png_info(path)
    if rows is None:
        fault("%s: background %s is not 8-bit RGBA" % (skin, path))
        return
    alpha = lambda x, y: rows[y][x * 4 + 3]
    if any(alpha(x, y) for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1))):
        fault("%s: background corners are not transparent" % skin)
    edge = [alpha(x, h // 2) for x in range(min(8, w))]
    if not any(0 < a < 255 for a in edge):
        fault("%s: background edge has no soft alpha" % skin)


def check_skins():
    seen = set()
    for skin in SKINS:
        if not os.path.exists(os.path.join(SKIN, skin)):
            fault("missing skin %s" % skin)
            continue
        elements = parse_skin(skin)
        root_tag, root, _ = elements[0]
        if root_tag != "Window" or not attr(root, "size"):
            fault("%s: root is not a sized Window" % skin)
        win = tuple(int(x) for x in (attr(root, "size") or "0,0").split(","))
        by_name = {}
        for tag, pairs, parent in elements:
            if attr(pairs, "name"):
                by_name[attr(pairs, "name")] = (tag, pairs, parent)
        for n in BOUND[skin].split():
            if n not in by_name:
                fault("%s: no control named %s" % (skin, n))
        for index, (tag, pairs, parent) in enumerate(elements):
            if tag in ("Window", "Font", "Default", "Image"):
                continue
            owner = attr(pairs, "name") or "<%s> #%d" % (tag, index)
            size = size_of(pairs)
            if parent == 0 and size == (None, None):
                size = win
            for a, v in pairs:
                if a not in IMAGE_ATTRS or not v:
                    continue
                expect = size
                if a.startswith("thumb"):
                    expect = tuple(int(x) for x in attr(pairs, "thumbsize").split(","))
                check_image(skin, owner, v, expect, seen)
            bk = attr(pairs, "bkimage")
            if parent == 0 and attr(root, "bktrans") == "true" and bk:
                path = archive_path(image_spec(bk)[0])
                if path:
                    check_layered_background(skin, path)
        for control, image in CODE_IMAGES.get(skin, []):
            if control in by_name:
                check_image(skin, control + " (set by the program)", image,
                            size_of(by_name[control][1]), seen)
    return seen


def check_recordings():
    # Chinese in sounds/, English in sounds/en/: the same routine in both.
    for folder in ("", "en"):
        for n in range(1, 6):
            name = os.path.join(folder, "ybjc-%d.mp3" % n)
            path = os.path.join(RES, "sounds", name)
            if not os.path.exists(path):
                fault("missing recording %s" % name)
                continue
            ver, layer, channels, seconds = mp3_info(path)
            if (ver, layer) != (3, 1):
                fault("%s: not MPEG-1 layer III" % name)
                continue
            # the player counts down from 40 s and waits for the end
            if not 40.3 <= seconds <= 40.9:
                fault("%s: %.2f s long" % (name, seconds))
            if os.path.getsize(path) > 400 * 1024:
                fault("%s: too large" % name)


def check_icons_and_menu():
    for icon in (101, 103):
        for size in (16, 22, 24, 32, 48, 64, 128, 256):
            path = os.path.join(RES, "icons", "%d-%d.png" % (icon, size))
            info = png_info(path) if os.path.exists(path) else None
            if not info or (info[0], info[1]) != (size, size):
                fault("icon %d at %d pixels missing or of the wrong size" % (icon, size))
    try:
        menu = json.load(open(os.path.join(RES, "menu", "104.json"), encoding="utf-8"))
    except (OSError, ValueError) as e:
        fault("menu 104: %s" % e)
        return
    if menu != {"popup": "m", "items": [{"text": "退出", "id": 40001}]}:
        fault("menu 104 is not the one-item exit menu: %r" % menu)


def main():
    used = check_skins()
    check_recordings()
    check_icons_and_menu()
    total = 0
    for root, _, files in os.walk(RES):
        total += sum(os.path.getsize(os.path.join(root, f)) for f in files)
    if total > 4 * 1024 * 1024:
        fault("resources/ holds %d bytes" % total)
    for f in faults:
        print("FAULT:", f)
    print("checked %d skin images; %d fault(s)" % (len(used), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
