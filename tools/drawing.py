"""Palette, shapes and glyphs shared by the image and animation generators.

Every glyph is drawn around a centre with a radius, so that the same eye,
heart or face reads the same at 16 pixels and at 100.
"""
import math

import cairo

TEAL = (0x4F / 255, 0xB6 / 255, 0xAB / 255, 1)
TEAL_DARK = (0x24 / 255, 0x7B / 255, 0x72 / 255, 1)
PANEL = (0xEB / 255, 0xEB / 255, 0xEB / 255, 1)
WHITE = (1, 1, 1, 1)
CREAM = (1, 0xFB / 255, 0xF0 / 255, 1)
INK = (0x2C / 255, 0x2C / 255, 0x2C / 255, 1)
GREY_TEXT = (0x55 / 255, 0x55 / 255, 0x55 / 255, 1)
ORANGE = (0xF2 / 255, 0x9B / 255, 0x38 / 255, 1)
RED = (0xE0 / 255, 0x52 / 255, 0x4E / 255, 1)

SKIN = (0.98, 0.86, 0.76, 1)
SKIN_SHADE = (0.93, 0.76, 0.64, 1)
SKIN_LINE = (0.72, 0.50, 0.38, 1)
HAIR = (0.33, 0.25, 0.22, 1)

FONT = "WenQuanYi Micro Hei"


def _corners(c, x, y, w, h, r):
    """The four rounded corners of a rectangle, clockwise from the top right."""
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)


def round_rect(c, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c.new_sub_path()
    _corners(c, x, y, w, h, r)
    c.close_path()


def soft_shadow(c, x, y, w, h, r, spread, darkness):
    """A blurred drop shadow built from widening translucent outlines, so
    that layered windows fade out instead of ending in a hard edge."""
    for i in range(spread, 0, -1):
        round_rect(c, x - i, y - i + 1, w + 2 * i, h + 2 * i, r + i)
        c.set_source_rgba(0, 0, 0, darkness / (spread + 1) * (spread + 1 - i) / spread)
        c.fill()


def text(c, s, x, y, size, colour, anchor="left", bold=False):
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                       cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(size)
    ext = c.text_extents(s)
    fe = c.font_extents()
    tx = x - ext.x_advance / 2 if anchor == "center" else x
    ty = y + (fe[0] - fe[1]) / 2
    c.move_to(tx, ty)
    c.set_source_rgba(*colour)
    c.show_text(s)


def eye_glyph(c, cx, cy, r, colour, lw, sleepy=False):
    c.save()
    c.set_line_width(lw)
    c.set_source_rgba(*colour)
    h = r * 0.62
    c.move_to(cx - r, cy)
    c.curve_to(cx - r * 0.5, cy - h * 1.25, cx + r * 0.5, cy - h * 1.25, cx + r, cy)
    c.curve_to(cx + r * 0.5, cy + h * 1.25, cx - r * 0.5, cy + h * 1.25, cx - r, cy)
    c.close_path()
    c.stroke()
    if sleepy:
        # heavy lid over the upper half of the iris
        c.save()
        c.arc(cx, cy + r * 0.08, r * 0.42, 0, 2 * math.pi)
        c.clip()
        c.rectangle(cx - r, cy - r * 0.02, 2 * r, r)
        c.fill()
        c.restore()
        c.move_to(cx - r * 0.62, cy - r * 0.02)
        c.line_to(cx + r * 0.62, cy - r * 0.02)
        c.stroke()
    else:
        c.arc(cx, cy, r * 0.36, 0, 2 * math.pi)
        c.fill()
    c.restore()


def arrow_head(c, x, y, dx, dy, size):
    """Open arrow head with its tip at (x, y) pointing along (dx, dy), in the
    current colour and line width."""
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    for turn in (0.6, -0.6):
        ca, sa = math.cos(turn), math.sin(turn)
        bx, by = -(dx * ca - dy * sa), -(dx * sa + dy * ca)
        c.move_to(x + bx * size, y + by * size)
        c.line_to(x, y)
    c.stroke()


def heart_path(c, cx, cy, r):
    c.move_to(cx, cy + r * 0.85)
    c.curve_to(cx - r * 0.2, cy + r * 0.6, cx - r * 0.95, cy + r * 0.2, cx - r * 0.95, cy - r * 0.25)
    c.arc(cx - r * 0.475, cy - r * 0.25, r * 0.475, math.pi, 2 * math.pi)
    c.arc(cx + r * 0.475, cy - r * 0.25, r * 0.475, math.pi, 2 * math.pi)
    c.curve_to(cx + r * 0.95, cy + r * 0.2, cx + r * 0.2, cy + r * 0.6, cx, cy + r * 0.85)
    c.close_path()


def heart_glyph(c, cx, cy, r, colour, lw):
    c.save()
    c.set_line_width(lw)
    c.set_source_rgba(*colour)
    heart_path(c, cx, cy, r)
    c.stroke()
    c.restore()


def heart_fill(c, cx, cy, r, colour):
    heart_path(c, cx, cy, r)
    c.set_source_rgba(*colour)
    c.fill()


def info_glyph(c, cx, cy, r, colour, lw):
    c.save()
    c.set_line_width(lw)
    c.set_source_rgba(*colour)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.stroke()
    c.arc(cx, cy - r * 0.45, lw * 0.75, 0, 2 * math.pi)
    c.fill()
    c.move_to(cx, cy - r * 0.1)
    c.line_to(cx, cy + r * 0.5)
    c.stroke()
    c.restore()


def sparkle(c, cx, cy, r, colour):
    c.save()
    c.set_source_rgba(*colour)
    c.move_to(cx, cy - r)
    c.curve_to(cx + r * 0.15, cy - r * 0.15, cx + r * 0.15, cy - r * 0.15, cx + r, cy)
    c.curve_to(cx + r * 0.15, cy + r * 0.15, cx + r * 0.15, cy + r * 0.15, cx, cy + r)
    c.curve_to(cx - r * 0.15, cy + r * 0.15, cx - r * 0.15, cy + r * 0.15, cx - r, cy)
    c.curve_to(cx - r * 0.15, cy - r * 0.15, cx - r * 0.15, cy - r * 0.15, cx, cy - r)
    c.fill()
    c.restore()


def day_night_glyph(c, cx, cy, r, colour, lw):
    """Half sun, half moon: the intelligent mode follows the time of day."""
    c.save()
    c.set_source_rgba(*colour)
    c.set_line_width(lw)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    core = r * 0.55
    # sun half (left) with rays
    c.move_to(cx, cy - core)
    c.arc_negative(cx, cy, core, -math.pi / 2, math.pi / 2)
    c.close_path()
    c.fill()
    for i in range(5):
        a = math.pi / 2 + (i + 0.5) * math.pi / 5
        c.move_to(cx + (core + r * 0.22) * math.cos(a), cy + (core + r * 0.22) * math.sin(a))
        c.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
    c.stroke()
    # moon half (right): a crescent
    c.move_to(cx, cy - core)
    c.arc(cx, cy, core, -math.pi / 2, math.pi / 2)
    c.stroke()
    c.arc(cx + core * 0.9, cy - core * 0.9, lw * 0.5, 0, 2 * math.pi)
    c.fill()
    c.restore()


def pause_glyph(c, cx, cy, h, colour):
    c.save()
    c.set_source_rgba(*colour)
    w = h * 0.26
    round_rect(c, cx - h * 0.36, cy - h / 2, w, h, w / 2.5)
    round_rect(c, cx + h * 0.36 - w, cy - h / 2, w, h, w / 2.5)
    c.fill()
    c.restore()


def moon_glyph(c, cx, cy, r, colour):
    c.save()
    c.push_group()
    c.set_source_rgba(*colour)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.fill()
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.arc(cx + r * 0.55, cy - r * 0.35, r * 0.8, 0, 2 * math.pi)
    c.fill()
    c.pop_group_to_source()
    c.paint()
    c.restore()


def face_glyph(c, cx, cy, r, colour, level):
    c.save()
    c.arc(cx, cy + 0.8, r, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.10)
    c.fill()
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.set_source_rgba(*colour)
    c.fill()
    c.set_source_rgba(*WHITE)
    c.set_line_width(r * 0.13)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    ey = cy - r * 0.18
    for sx in (-1, 1):
        ex = cx + sx * r * 0.38
        if level == "rested":
            c.arc_negative(ex, ey + r * 0.08, r * 0.16, 0, math.pi)
            c.stroke()
        else:
            c.arc(ex, ey, r * 0.11, 0, 2 * math.pi)
            c.fill()
        if level == "fatigued":
            # brows raised towards the middle
            c.move_to(cx + sx * r * 0.16, ey - r * 0.40)
            c.line_to(cx + sx * r * 0.56, ey - r * 0.26)
            c.stroke()
    my = cy + r * 0.35
    if level == "rested":
        c.arc(cx, my - r * 0.2, r * 0.38, math.radians(25), math.radians(155))
    elif level == "tiring":
        c.move_to(cx - r * 0.3, my)
        c.line_to(cx + r * 0.3, my)
    else:
        c.arc_negative(cx, my + r * 0.3, r * 0.34, math.radians(-25), math.radians(-155))
    c.stroke()
    c.restore()


def gear_glyph(c, cx, cy, r, colour):
    c.save()
    c.set_source_rgba(*colour)
    teeth = 8
    c.new_path()
    for i in range(teeth * 2):
        a0 = i * math.pi / teeth
        a1 = (i + 1) * math.pi / teeth
        rr = r if i % 2 == 0 else r * 0.74
        c.arc(cx, cy, rr, a0 - 0.02, a1 + 0.02)
    c.close_path()
    c.arc_negative(cx, cy, r * 0.34, 2 * math.pi, 0)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    c.fill()
    c.restore()


def chat_glyph(c, cx, cy, r, colour, outline=None):
    c.save()
    c.save()
    c.translate(cx, cy)
    c.scale(1, 0.78)
    c.arc(0, 0, r, 0, 2 * math.pi)
    c.restore()
    c.move_to(cx - r * 0.55, cy + r * 0.5)
    c.line_to(cx - r * 0.75, cy + r * 1.05)
    c.line_to(cx - r * 0.05, cy + r * 0.72)
    c.close_path()
    c.set_source_rgba(*colour)
    c.fill()
    dot = (outline or TEAL)
    c.set_source_rgba(*dot)
    for k in (-1, 0, 1):
        c.arc(cx + k * r * 0.42, cy, r * 0.12, 0, 2 * math.pi)
        c.fill()
    c.restore()


def globe_glyph(c, cx, cy, r, colour):
    c.save()
    c.set_source_rgba(*colour)
    c.set_line_width(1.4)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.stroke()
    c.save()
    c.translate(cx, cy)
    c.scale(0.45, 1)
    c.arc(0, 0, r, 0, 2 * math.pi)
    c.restore()
    c.stroke()
    c.move_to(cx - r, cy)
    c.line_to(cx + r, cy)
    c.stroke()
    c.restore()


def bell_glyph(c, cx, cy, r, colour):
    c.save()
    c.set_source_rgba(*colour)
    c.move_to(cx - r * 0.8, cy + r * 0.45)
    c.curve_to(cx - r * 0.55, cy + r * 0.2, cx - r * 0.7, cy - r * 0.75, cx, cy - r * 0.78)
    c.curve_to(cx + r * 0.7, cy - r * 0.75, cx + r * 0.55, cy + r * 0.2, cx + r * 0.8, cy + r * 0.45)
    c.close_path()
    c.fill()
    c.arc(cx, cy + r * 0.62, r * 0.22, 0, 2 * math.pi)
    c.fill()
    c.arc(cx, cy - r * 0.85, r * 0.14, 0, 2 * math.pi)
    c.fill()
    c.restore()


def bubble_path(c, x, y, w, h, r, tip_x, tip_h):
    """Rounded panel with a pointer of height tip_h on its top edge."""
    c.new_path()
    c.move_to(x + r, y)
    c.line_to(tip_x - tip_h, y)
    c.line_to(tip_x, y - tip_h)
    c.line_to(tip_x + tip_h, y)
    _corners(c, x, y, w, h, r)
    c.close_path()


def outlined_line(c, x0, y0, x1, y1, w, fill, line, outline=2):
    """A stroke of width w in `fill` with an outline `outline` wide in all."""
    c.move_to(x0, y0)
    c.line_to(x1, y1)
    c.set_line_width(w + outline)
    c.set_source_rgba(*line)
    c.stroke()
    c.move_to(x0, y0)
    c.line_to(x1, y1)
    c.set_line_width(w)
    c.set_source_rgba(*fill)
    c.stroke()


def nurse(c, cx, top, scale, pose="point"):
    """The little nurse who leads the exercises, 95 x 187 at scale 1, drawn
    with her head centre at (cx, top + 38 * scale)."""
    c.save()
    c.translate(cx, top)
    c.scale(scale, scale)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    line = (0.45, 0.40, 0.38, 1)
    # legs and shoes
    for sx in (-1, 1):
        outlined_line(c, sx * 9, 140, sx * 10, 170, 8, SKIN, SKIN_LINE)
        round_rect(c, sx * 10 - 7 + sx * 2, 168, 14, 8, 4)
        c.set_source_rgba(*TEAL_DARK)
        c.fill()
    # arms behind the dress
    if pose == "point":
        outlined_line(c, -20, 84, -30, 118, 7, SKIN, SKIN_LINE)
        outlined_line(c, 20, 84, 36, 64, 7, SKIN, SKIN_LINE)
        c.arc(38, 61, 5, 0, 2 * math.pi)
        c.set_source_rgba(*SKIN)
        c.fill()
    else:
        outlined_line(c, -20, 84, -36, 58, 7, SKIN, SKIN_LINE)
        outlined_line(c, 20, 84, 36, 58, 7, SKIN, SKIN_LINE)
        for sx in (-1, 1):
            c.arc(sx * 37, 55, 5.5, 0, 2 * math.pi)
            c.set_source_rgba(*SKIN)
            c.fill()
    # dress
    c.move_to(-14, 72)
    c.curve_to(-22, 74, -24, 90, -25, 100)
    c.line_to(-30, 144)
    c.curve_to(-10, 150, 10, 150, 30, 144)
    c.line_to(25, 100)
    c.curve_to(24, 90, 22, 74, 14, 72)
    c.close_path()
    c.set_source_rgba(*WHITE)
    c.fill_preserve()
    c.set_line_width(1.6)
    c.set_source_rgba(*line)
    c.stroke()
    c.rectangle(-29, 136, 58, 5)
    c.set_source_rgba(*TEAL)
    c.fill()
    # collar and red cross badge
    c.move_to(-12, 72)
    c.line_to(0, 84)
    c.line_to(12, 72)
    c.set_source_rgba(*TEAL)
    c.set_line_width(3)
    c.stroke()
    c.set_source_rgba(*RED)
    c.rectangle(8, 94, 8, 2.6)
    c.rectangle(10.7, 91.3, 2.6, 8)
    c.fill()
    # neck and head
    c.rectangle(-5, 62, 10, 12)
    c.set_source_rgba(*SKIN_SHADE)
    c.fill()
    c.arc(0, 38, 27, 0, 2 * math.pi)
    c.set_source_rgba(*HAIR)
    c.fill()
    c.save()
    c.translate(0, 42)
    c.scale(1, 1.06)
    c.arc(0, 0, 21, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgba(*SKIN)
    c.fill()
    # fringe
    c.move_to(-22, 38)
    c.curve_to(-20, 16, 20, 12, 22, 36)
    c.curve_to(12, 26, -4, 24, -22, 38)
    c.set_source_rgba(*HAIR)
    c.fill()
    # cap with a cross
    c.move_to(-19, 17)
    c.line_to(-15, 2)
    c.curve_to(-6, -3, 6, -3, 15, 2)
    c.line_to(19, 17)
    c.curve_to(6, 12, -6, 12, -19, 17)
    c.set_source_rgba(*WHITE)
    c.fill_preserve()
    c.set_line_width(1.4)
    c.set_source_rgba(*line)
    c.stroke()
    c.set_source_rgba(*RED)
    c.rectangle(-4.5, 4.5, 9, 3)
    c.rectangle(-1.5, 1.5, 3, 9)
    c.fill()
    # happy closed eyes, cheeks and smile
    c.set_source_rgba(*INK)
    c.set_line_width(1.8)
    for sx in (-1, 1):
        c.arc_negative(sx * 8, 43, 3.6, 0, math.pi)
        c.stroke()
    c.set_source_rgba(0.96, 0.55, 0.55, 0.45)
    for sx in (-1, 1):
        c.arc(sx * 13, 50, 3.6, 0, 2 * math.pi)
        c.fill()
    c.set_source_rgba(0.80, 0.35, 0.35, 1)
    c.set_line_width(1.6)
    c.arc(0, 49, 5, math.radians(30), math.radians(150))
    c.stroke()
    c.restore()
