#!/usr/bin/python3
"""Draws the ten eye-exercise animations (248 x 248, looping GIFs) into
resources/skin/yanbaojiancao/GIF/.

N.gif shows the movement of section N; N-2.gif is the opening sequence shown
during the first seconds of a section: the points light up and the hands
move in. Frames are drawn with Cairo and joined by ImageMagick into one
shared palette, so each file stays small.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

import cairo

import drawing as d
from drawing import TEAL, TEAL_DARK, WHITE, SKIN, SKIN_SHADE, SKIN_LINE, HAIR

OUT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else
                   os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "resources"), "skin", "yanbaojiancao", "GIF")
CONVERT = "/usr/bin/convert"
SIZE = 248
HAND = (0.96, 0.80, 0.68, 1)
GLOW = (1.0, 0.62, 0.25, 1)

# Face geometry, shared by every section.
CX, CY = 124, 128
RX, RY = 62, 76
EYE_Y = 124
EYE_DX = 25
BROW_Y = 104
TEMPLE = ((CX - 57, 108), (CX + 57, 108))
EAR_X = (CX - RX - 4, CX + RX + 4)


def background(c):
    c.set_source_rgba(*d.PANEL)
    c.paint()
    d.round_rect(c, 6, 6, SIZE - 12, SIZE - 12, 22)
    c.set_source_rgba(0.975, 0.99, 0.985, 1)
    c.fill()


def shoulders(c):
    """The teal shirt across the bottom of the picture."""
    c.move_to(CX - 95, SIZE - 6)
    c.curve_to(CX - 90, CY + 92, CX - 40, CY + 86, CX, CY + 86)
    c.curve_to(CX + 40, CY + 86, CX + 90, CY + 92, CX + 95, SIZE - 6)
    c.close_path()
    c.set_source_rgba(*TEAL)
    c.fill()


def ear_path(c, sx):
    """The outline of the left (sx = -1) or right (sx = 1) ear."""
    c.save()
    c.translate(CX + sx * (RX + 2), CY + 4)
    c.scale(0.55, 1)
    c.arc(0, 0, 17, 0, 2 * math.pi)
    c.restore()


def face(c, eyes_closed=True):
    # ears
    for sx in (-1, 1):
        ear_path(c, sx)
        c.set_source_rgba(*SKIN_SHADE)
        c.fill_preserve()
        c.set_line_width(1.6)
        c.set_source_rgba(*SKIN_LINE)
        c.stroke()
    # neck and shoulders
    c.rectangle(CX - 20, CY + 60, 40, 40)
    c.set_source_rgba(*SKIN_SHADE)
    c.fill()
    shoulders(c)
    # head
    c.save()
    c.translate(CX, CY)
    c.scale(RX / RY, 1)
    c.arc(0, 0, RY, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgba(*SKIN)
    c.fill_preserve()
    c.set_line_width(1.8)
    c.set_source_rgba(*SKIN_LINE)
    c.stroke()
    # hair
    c.move_to(CX - RX - 3, CY - 4)
    c.curve_to(CX - RX - 6, CY - RY - 36, CX + RX + 6, CY - RY - 36, CX + RX + 3, CY - 4)
    c.curve_to(CX + 40, CY - 50, CX - 10, CY - 62, CX - RX - 3, CY - 4)
    c.set_source_rgba(*HAIR)
    c.fill()
    # brows, eyes, nose, mouth
    c.set_source_rgba(*HAIR)
    c.set_line_width(3)
    for sx in (-1, 1):
        c.move_to(CX + sx * 11, BROW_Y + 1)
        c.curve_to(CX + sx * 20, BROW_Y - 5, CX + sx * 34, BROW_Y - 5, CX + sx * 40, BROW_Y + 1)
    c.stroke()
    c.set_line_width(2.2)
    c.set_source_rgba(0.25, 0.2, 0.2, 1)
    for sx in (-1, 1):
        ex = CX + sx * EYE_DX
        if eyes_closed:
            c.arc_negative(ex, EYE_Y - 3, 9, math.radians(160), math.radians(20))
        else:
            c.arc(ex, EYE_Y, 4, 0, 2 * math.pi)
            c.fill()
        c.stroke()
    c.set_source_rgba(*SKIN_LINE)
    c.set_line_width(1.8)
    c.move_to(CX - 2, CY + 8)
    c.curve_to(CX - 6, CY + 20, CX - 2, CY + 24, CX + 4, CY + 22)
    c.stroke()
    c.set_source_rgba(0.80, 0.40, 0.40, 1)
    c.set_line_width(2.2)
    c.arc(CX, CY + 30, 11, math.radians(35), math.radians(145))
    c.stroke()
    c.set_source_rgba(0.96, 0.55, 0.55, 0.35)
    for sx in (-1, 1):
        c.arc(CX + sx * 36, CY + 22, 7, 0, 2 * math.pi)
        c.fill()


def back_of_head(c):
    """Section 4 is done at the back of the neck, so the head is seen from
    behind."""
    c.rectangle(CX - 22, CY + 40, 44, 60)
    c.set_source_rgba(*SKIN)
    c.fill()
    shoulders(c)
    for sx in (-1, 1):
        ear_path(c, sx)
        c.set_source_rgba(*SKIN_SHADE)
        c.fill()
    c.save()
    c.translate(CX, CY - 6)
    c.scale(RX / RY, 1)
    c.arc(0, 0, RY, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgba(*HAIR)
    c.fill()
    # hairline over the nape; the two hollows lie just below it
    c.move_to(CX - 40, CY + 50)
    c.curve_to(CX - 20, CY + 64, CX + 20, CY + 64, CX + 40, CY + 50)
    c.line_to(CX + 40, CY + 30)
    c.line_to(CX - 40, CY + 30)
    c.close_path()
    c.fill()
    c.set_source_rgba(1, 1, 1, 0.10)
    c.set_line_width(2)
    for k in range(-2, 3):
        c.move_to(CX + k * 14, CY - 70)
        c.curve_to(CX + k * 18, CY - 30, CX + k * 20, CY + 10, CX + k * 16, CY + 40)
    c.stroke()


FENGCHI = ((CX - 20, CY + 66), (CX + 20, CY + 66))


def finger(c, x0, y0, x1, y1, width=11):
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    d.outlined_line(c, x0, y0, x1, y1, width, HAND, SKIN_LINE, outline=2.4)
    # nail
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1
    c.arc(x1 - dx / n * 2.5, y1 - dy / n * 2.5, width * 0.22, 0, 2 * math.pi)
    c.set_source_rgba(1, 0.93, 0.90, 1)
    c.fill()


def fist(c, x, y, r=17):
    c.arc(x, y, r, 0, 2 * math.pi)
    c.set_source_rgba(*HAND)
    c.fill_preserve()
    c.set_line_width(1.8)
    c.set_source_rgba(*SKIN_LINE)
    c.stroke()
    c.set_line_width(1.2)
    for k in (-1, 0, 1):
        c.move_to(x - r * 0.5, y + k * r * 0.35)
        c.line_to(x + r * 0.1, y + k * r * 0.35)
    c.stroke()


def glow(c, x, y, phase):
    """Pulsing marker on an acupoint; phase 0..1."""
    c.arc(x, y, 5 + 11 * phase, 0, 2 * math.pi)
    c.set_source_rgba(GLOW[0], GLOW[1], GLOW[2], 0.55 * (1 - phase))
    c.set_line_width(2.5)
    c.stroke()
    c.arc(x, y, 4.2, 0, 2 * math.pi)
    c.set_source_rgba(*GLOW)
    c.fill()


def badge(c, number):
    c.arc(30, 30, 16, 0, 2 * math.pi)
    c.set_source_rgba(*TEAL_DARK)
    c.fill()
    d.text(c, str(number), 30, 30, 20, WHITE, anchor="center", bold=True)


def circle_arrow(c, x, y, r, start):
    c.set_source_rgba(*TEAL_DARK)
    c.set_line_width(2.2)
    a0, a1 = start, start + math.radians(250)
    c.arc(x, y, r, a0, a1)
    c.stroke()
    d.arrow_head(c, x + r * math.cos(a1), y + r * math.sin(a1),
                 -math.sin(a1), math.cos(a1), 5)


def brow_point(t, sx, y_of):
    """Point on the scraping path from the inner to the outer end; t 0..1."""
    x = CX + sx * (12 + 32 * t)
    return x, y_of(t)


def upper_y(t):
    return BROW_Y + 9 - 3 * math.sin(math.pi * t)


def lower_y(t):
    return EYE_Y + 14 + 3 * math.sin(math.pi * t)


# ------------------------------------------------------------- the sections

def hands_temples(c, phase, approach=1.0):
    """Section 1: index fingers on the temples, the other fingers in a loose
    fist; the fingertips circle."""
    for i, sx in enumerate((-1, 1)):
        tx, ty = TEMPLE[i]
        ang = phase * 2 * math.pi * (1 if sx > 0 else -1)
        fx, fy = tx + 4 * math.cos(ang) * approach, ty + 4 * math.sin(ang) * approach
        drop = (1 - approach) * 90
        base = (tx + sx * 20, ty + 62 + drop)
        fist(c, base[0], base[1])
        finger(c, base[0] - sx * 6, base[1] - 10, fx, fy + drop)


def hands_orbit(c, t, y_of, approach=1.0):
    """Sections 2 and 3: thumbs rest on the temples, the bent index finger
    scrapes from the inner to the outer end of the brow or the lower rim."""
    drop = (1 - approach) * 90
    for i, sx in enumerate((-1, 1)):
        tx, ty = TEMPLE[i]
        px, py = brow_point(t, sx, y_of)
        wrist = (tx + sx * 34, ty + 70 + drop)
        fist(c, wrist[0], wrist[1], 18)
        finger(c, wrist[0] - sx * 4, wrist[1] - 14, tx - sx * 2, ty + 6 + drop, 12)
        knuckle = (px + sx * 26, py + 6 + drop * 0.8)
        finger(c, wrist[0] - sx * 12, wrist[1] - 4, knuckle[0], knuckle[1], 11)
        finger(c, knuckle[0], knuckle[1], px, py + drop * 0.8, 10)


def hands_neck(c, phase, approach=1.0):
    """Section 4: index and middle fingers side by side in the nape
    hollows."""
    drop = (1 - approach) * 80
    for i, sx in enumerate((-1, 1)):
        hx, hy = FENGCHI[i]
        ang = phase * 2 * math.pi * sx
        ox, oy = 3 * math.cos(ang) * approach, 3 * math.sin(ang) * approach
        palm = (hx + sx * 58, hy + 20 + drop)
        fist(c, palm[0], palm[1], 19)
        finger(c, palm[0] - sx * 10, palm[1] - 10, hx + ox, hy - 5 + oy + drop, 10)
        finger(c, palm[0] - sx * 10, palm[1] + 2, hx + ox + sx * 2, hy + 6 + oy + drop, 10)


def ear_point(step, sx):
    """Four pinch points from the top of the ear to the lobe."""
    y = CY - 10 + step * 10
    return EAR_X[0 if sx < 0 else 1] + sx * 2, y


def hands_ears(c, step, squeeze, approach=1.0):
    """Section 5: thumb and index finger pinch the rim of the ear, moving
    down one point per beat."""
    drop = (1 - approach) * 90
    for sx in (-1, 1):
        ex, ey = ear_point(step, sx)
        gap = 5 - 3 * squeeze
        palm = (ex + sx * 30, ey + 46 + drop)
        fist(c, palm[0], palm[1], 16)
        finger(c, palm[0] - sx * 4, palm[1] - 12, ex + sx * gap, ey + drop, 9)
        finger(c, palm[0] - sx * 14, palm[1] - 6, ex - sx * (gap + 4), ey + 3 + drop, 9)


def points_of(section):
    if section == 1:
        return list(TEMPLE)
    if section == 2:
        return [brow_point(t, sx, upper_y) for sx in (-1, 1) for t in (0, 0.5, 1)]
    if section == 3:
        return [brow_point(t, sx, lower_y) for sx in (-1, 1) for t in (0, 0.5, 1)]
    if section == 4:
        return list(FENGCHI)
    return [ear_point(s, sx) for sx in (-1, 1) for s in (0, 3)]


def main_frame(section, i, n):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, SIZE, SIZE)
    c = cairo.Context(s)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    background(c)
    phase = i / n
    if section == 4:
        back_of_head(c)
    else:
        face(c)
    if section == 1:
        hands_temples(c, phase)
        for k, (x, y) in enumerate(TEMPLE):
            circle_arrow(c, x + (-26 if k == 0 else 26), y - 30, 9, phase * 2 * math.pi)
    elif section in (2, 3):
        y_of = upper_y if section == 2 else lower_y
        t = min(1.0, i / (n - 3))  # scrape out, then lift back
        c.set_source_rgba(GLOW[0], GLOW[1], GLOW[2], 0.65)
        c.set_line_width(3)
        for sx in (-1, 1):
            steps = 12
            for k in range(steps + 1):
                x, y = brow_point(t * k / steps, sx, y_of)
                (c.move_to if k == 0 else c.line_to)(x, y)
            c.stroke()
        hands_orbit(c, t if i < n - 3 else 1 - (i - (n - 3)) / 3, y_of)
    elif section == 4:
        for x, y in FENGCHI:
            glow(c, x, y, phase)
        hands_neck(c, phase)
    else:
        step = (i * 4) // n
        squeeze = 1.0 if (i % (n // 4)) < (n // 8) else 0.0
        hands_ears(c, step, squeeze)
        for sx in (-1, 1):
            x, y = ear_point(step, sx)
            glow(c, x + sx * 12, y, 0.0)
        d.text(c, "%d" % (step + 1), SIZE - 30, 30, 20, TEAL_DARK, anchor="center", bold=True)
    return s


def intro_frame(section, i, n):
    """Opening: the section number, the points pulsing, then the hands
    rising into place."""
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, SIZE, SIZE)
    c = cairo.Context(s)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    background(c)
    if section == 4:
        back_of_head(c)
    else:
        face(c)
    phase = (i % 6) / 6
    approach = max(0.0, (i - n / 2) / (n / 2 - 1)) if i >= n / 2 else None
    if approach is not None:
        approach = min(1.0, approach)
        if section == 1:
            hands_temples(c, 0, approach)
        elif section == 2:
            hands_orbit(c, 0, upper_y, approach)
        elif section == 3:
            hands_orbit(c, 0, lower_y, approach)
        elif section == 4:
            hands_neck(c, 0, approach)
        else:
            hands_ears(c, 0, 0, approach)
    for x, y in points_of(section):
        if section == 5:
            x += 12 if x > CX else -12
        glow(c, x, y, phase)
    badge(c, section)
    return s


def write_gif(frames, delay_cs, path, work):
    names = []
    for k, surf in enumerate(frames):
        name = os.path.join(work, "f%03d.png" % k)
        surf.write_to_png(name)
        names.append(name)
    # Full frames with disposal "none", unchanged pixels made transparent:
    # small files without the "previous" disposal, which stb_image (the
    # program's decoder) mishandles.
    subprocess.run([CONVERT, "-delay", str(delay_cs), "-dispose", "None", *names,
                    "+dither", "-colors", "32", "-loop", "0",
                    "-layers", "OptimizeTransparency", path], check=True)
    for name in names:
        os.remove(name)


def main():
    os.makedirs(OUT, exist_ok=True)
    work = tempfile.mkdtemp()
    try:
        for section in range(1, 6):
            n = 12
            frames = [main_frame(section, i, n) for i in range(n)]
            write_gif(frames, 12, os.path.join(OUT, "%d.gif" % section), work)
            n = 12
            frames = [intro_frame(section, i, n) for i in range(n)]
            write_gif(frames, 16, os.path.join(OUT, "%d-2.gif" % section), work)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
