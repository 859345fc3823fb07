#!/usr/bin/python3
"""Draws every still image of the skin archive into resources/skin/.

Run from anywhere: tools/gen_images.py [resources dir]. The images are
committed; the build never runs this. Sizes are the sizes of the controls
that show them, so nothing is stretched on screen.
"""
import math
import os
import sys

import cairo

import drawing as d
from drawing import (TEAL, TEAL_DARK, PANEL, WHITE, CREAM, INK, GREY_TEXT,
                     ORANGE, RED)

RESOURCES = (sys.argv[1] if len(sys.argv) > 1 else
             os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources"))
ROOT = os.path.join(RESOURCES, "skin")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def save(surface, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.write_to_png(path)


def canvas(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(s)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    return s, c


# ---------------------------------------------------------------- Setting/

def tab_icon(kind, selected, level=None):
    """Left-bar tab, 89 x 81 (protection) or 89 x 80 (the others). The framework centres the tab's text in
    x 15..89, so the glyph sits left of it; the selected image carries the
    selection colour because the option draws no selected colour under a
    selected image."""
    h = 81 if kind == "eye" else 80
    s, c = canvas(89, h)
    if selected:
        c.set_source_rgba(*TEAL_DARK)
        c.rectangle(0, 0, 89, h)
        c.fill()
        # light marker on the outer edge of the selected tab
        c.set_source_rgba(*CREAM)
        c.rectangle(0, h / 2 - 18, 3, 36)
        c.fill()
        col = CREAM
    else:
        col = (0.12, 0.12, 0.12, 0.85)
    cx, cy = 21.5, h / 2
    if kind == "eye":
        d.eye_glyph(c, cx, cy, 10.5, col, 1.8)
    elif kind == "heart":
        d.heart_glyph(c, cx, cy, 9.5, col, 1.8)
        if level is not None:
            badge = {"rested": (0.86, 0.97, 0.93, 1), "tiring": ORANGE,
                     "fatigued": RED}[level]
            ring = TEAL_DARK if selected else TEAL
            c.arc(cx + 8.5, cy - 7.5, 4.6, 0, 2 * math.pi)
            c.set_source_rgba(*ring)
            c.fill()
            c.arc(cx + 8.5, cy - 7.5, 3.4, 0, 2 * math.pi)
            c.set_source_rgba(*badge)
            c.fill()
    else:
        d.info_glyph(c, cx, cy, 9.5, col, 1.8)
    return s


def colour_swatch(number, selected):
    """Colour option: the normal image is the 22 x 22 swatch that the skin
    places at 8,8; the selected image is the whole 42 x 42 option with a ring,
    its swatch on the same spot so that selecting does not move it."""
    size = 42 if selected else 22
    s, c = canvas(size, size)
    off = 10 if selected else 0
    cx = cy = off + 11
    r = 10.0
    if selected:
        c.arc(21, 21, 18.5, 0, 2 * math.pi)
        c.set_source_rgba(*WHITE)
        c.fill_preserve()
        c.set_line_width(2.2)
        c.set_source_rgba(*TEAL_DARK)
        c.stroke()
        # swatch 22 x 22 at 8..30 of the option, as in the normal state
        cx = cy = 19
    if number == 1:
        g = cairo.LinearGradient(cx - r, cy - r, cx + r, cy + r)
        g.add_color_stop_rgb(0, 1.0, 0.86, 0.62)
        g.add_color_stop_rgb(1, 0.95, 0.62, 0.40)
        c.arc(cx, cy, r, 0, 2 * math.pi)
        c.set_source(g)
        c.fill()
        d.sparkle(c, cx, cy, 5.0, WHITE)
    else:
        colour = {2: (0.89, 0.42, 0.37), 3: (0.42, 0.74, 0.43),
                  4: (0.95, 0.81, 0.33), 5: (0.25, 0.25, 0.25)}[number]
        c.arc(cx, cy, r, 0, 2 * math.pi)
        c.set_source_rgb(*colour)
        c.fill()
    # hairline so that light swatches keep an edge on the grey page
    c.arc(cx, cy, r - 0.5, 0, 2 * math.pi)
    c.set_line_width(1)
    c.set_source_rgba(0, 0, 0, 0.12)
    c.stroke()
    if selected:
        c.arc(cx + 12, cy - 12, 5.5, 0, 2 * math.pi)
        c.set_source_rgba(*TEAL_DARK)
        c.fill()
        c.set_source_rgba(*WHITE)
        c.set_line_width(1.6)
        c.move_to(cx + 9.6, cy - 12)
        c.line_to(cx + 11.4, cy - 10.2)
        c.line_to(cx + 14.4, cy - 13.6)
        c.stroke()
    return s


def manual_ring(c, cx, cy, r, line, tick):
    """Manual mode: a white disc in a teal ring, its middle free for the
    percentage, with a small dial tick at the top to show that the level is
    set by hand."""
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.set_source_rgba(*WHITE)
    c.fill_preserve()
    c.set_line_width(line)
    c.set_source_rgba(*TEAL)
    c.stroke()
    c.arc(cx, cy - r, tick, 0, 2 * math.pi)
    c.set_source_rgba(*TEAL_DARK)
    c.fill()


def mode_disc(c, cx, cy, r, half, active, grey):
    """The filled disc of the intelligent (teal) or paused mode; its
    gradient runs `half` above and below the centre, through the grey levels
    `grey` (top, bottom) when not active."""
    g = cairo.LinearGradient(0, cy - half, 0, cy + half)
    if active:
        g.add_color_stop_rgb(0, 0.40, 0.78, 0.72)
        g.add_color_stop_rgb(1, 0.22, 0.60, 0.55)
    else:
        g.add_color_stop_rgb(0, grey[0], grey[0], grey[0])
        g.add_color_stop_rgb(1, grey[1], grey[1], grey[1])
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.set_source(g)
    c.fill()


def mode_logo(mode):
    """Mode button of the protection page, 100 x 86; the manual image leaves
    its middle free for the strength text the framework draws."""
    s, c = canvas(100, 86)
    cx, cy = 50, 43
    halo = TEAL if mode != "paused" else (0.6, 0.6, 0.6, 1)
    c.arc(cx, cy, 41, 0, 2 * math.pi)
    c.set_source_rgba(halo[0], halo[1], halo[2], 0.16)
    c.fill()
    if mode == "manual":
        manual_ring(c, cx, cy, 34, 5, 4.2)
        return s
    mode_disc(c, cx, cy, 36, 36, mode == "intelligent", (0.80, 0.66))
    if mode == "intelligent":
        d.day_night_glyph(c, cx, cy, 15, WHITE, 3.0)
    else:
        d.pause_glyph(c, cx, cy, 20, WHITE)
    return s


def mode_badge(active):
    """Highlighter strip under the mode text, 87 x 12."""
    s, c = canvas(87, 12)
    col = TEAL if active else (0.55, 0.55, 0.55, 1)
    g = cairo.LinearGradient(0, 0, 87, 0)
    g.add_color_stop_rgba(0, col[0], col[1], col[2], 0.10)
    g.add_color_stop_rgba(0.5, col[0], col[1], col[2], 0.26)
    g.add_color_stop_rgba(1, col[0], col[1], col[2], 0.10)
    d.round_rect(c, 0.5, 1.5, 86, 10, 5)
    c.set_source(g)
    c.fill()
    return s


def rule(width, dot_left):
    """Thin rule that fades towards the outside, ending in a dot next to the
    caption it frames."""
    s, c = canvas(width, 8)
    g = cairo.LinearGradient(0, 0, width, 0)
    a, b = (0.0, 1.0) if not dot_left else (1.0, 0.0)
    g.add_color_stop_rgba(0, 0.31, 0.71, 0.67, 0.9 * a)
    g.add_color_stop_rgba(1, 0.31, 0.71, 0.67, 0.9 * b)
    c.set_source(g)
    c.rectangle(0, 3.5, width, 1)
    c.fill()
    dx = 3.5 if dot_left else width - 3.5
    c.arc(dx, 4, 2.6, 0, 2 * math.pi)
    c.set_source_rgba(*TEAL)
    c.fill()
    return s


def face_icon(level):
    s, c = canvas(38, 34)
    col = {"rested": TEAL, "tiring": ORANGE, "fatigued": RED}[level]
    d.face_glyph(c, 19, 17, 15.5, col, level)
    return s


def switch(on):
    s, c = canvas(43, 24)
    d.round_rect(c, 1, 2, 41, 20, 10)
    c.set_source_rgba(*(TEAL if on else (0.78, 0.78, 0.78, 1)))
    c.fill()
    kx = 32 if on else 11
    c.arc(kx, 12.5, 8.6, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.12)
    c.fill()
    c.arc(kx, 12, 8.2, 0, 2 * math.pi)
    c.set_source_rgba(*WHITE)
    c.fill()
    if on:
        # crescent inside the knob: the switch is the night sleep aid
        d.moon_glyph(c, kx, 12, 4.6, TEAL)
    return s


def title_button(kind):
    s, c = canvas(20, 20)
    col = (0.45, 0.45, 0.45, 1)
    if kind == "gear":
        d.gear_glyph(c, 10, 10, 7.6, col)
    else:
        c.set_source_rgba(*col)
        c.set_line_width(1.8)
        c.move_to(5, 5)
        c.line_to(15, 15)
        c.move_to(15, 5)
        c.line_to(5, 15)
        c.stroke()
    return s


def app_tile(kind):
    """Download and account tiles, 74 x 74. The skin draws them with a white
    mask, so the pure white around the rounded tile disappears."""
    s, c = canvas(74, 74)
    c.set_source_rgb(1, 1, 1)
    c.paint()
    d.round_rect(c, 4, 4, 66, 66, 14)
    g = cairo.LinearGradient(0, 4, 0, 70)
    g.add_color_stop_rgb(0, 0.38, 0.77, 0.71)
    g.add_color_stop_rgb(1, 0.20, 0.56, 0.51)
    c.set_source(g)
    c.fill()
    fg = CREAM
    c.set_source_rgba(*fg)
    if kind == "phone":
        c.set_line_width(3)
        d.round_rect(c, 26, 16, 22, 40, 5)
        c.stroke()
        c.arc(37, 50, 2, 0, 2 * math.pi)
        c.fill()
        c.move_to(33, 21)
        c.line_to(41, 21)
        c.stroke()
        # download arrow beside the phone
        c.set_line_width(2.6)
        c.move_to(55, 22)
        c.line_to(55, 36)
        c.move_to(50, 31)
        c.line_to(55, 36)
        c.line_to(60, 31)
        c.stroke()
    else:
        d.chat_glyph(c, 32, 33, 15, fg)
        d.chat_glyph(c, 46, 43, 11, (0.9, 0.97, 0.95, 1), outline=TEAL_DARK)
    return s


def exercise_link_icon():
    s, c = canvas(38, 33)
    d.eye_glyph(c, 19, 18, 11, TEAL, 2.0)
    # circling arrow: the exercises are gentle circles around the eyes
    c.set_line_width(1.8)
    c.set_source_rgba(*TEAL_DARK)
    a0, a1 = math.radians(200), math.radians(330)
    c.arc(19, 17, 15, a0, a1)
    c.stroke()
    d.arrow_head(c, 19 + 15 * math.cos(a1), 17 + 15 * math.sin(a1),
                 -math.sin(a1), math.cos(a1), 4.2)
    return s


def chevron():
    s, c = canvas(12, 14)
    c.set_line_width(2)
    c.set_source_rgba(*TEAL)
    c.move_to(4, 3)
    c.line_to(8.5, 7)
    c.line_to(4, 11)
    c.stroke()
    return s


# ---------------------------------------------------------------- UI/

def link_button(kind):
    """About-page link, 194 x 34: a pill with the icon on the left. The
    label is the button's text in the skin (so that it is translated),
    centred to the right of the icon. Two transparent rows top and bottom:
    the second and third button overlap by two pixels."""
    s, c = canvas(194, 34)
    d.round_rect(c, 1, 2.5, 192, 29, 14.5)
    c.set_source_rgba(*WHITE)
    c.fill_preserve()
    c.set_line_width(1)
    c.set_source_rgba(*TEAL)
    c.stroke()
    c.arc(24, 17, 10.5, 0, 2 * math.pi)
    c.set_source_rgba(*TEAL)
    c.fill()
    if kind == "chat":
        d.chat_glyph(c, 24, 17.5, 6.5, WHITE)
    elif kind == "pen":
        c.set_source_rgba(*WHITE)
        c.set_line_width(2)
        c.move_to(19.5, 22)
        c.line_to(20.2, 18.5)
        c.line_to(26.5, 12.2)
        c.line_to(29, 14.7)
        c.line_to(22.7, 21)
        c.close_path()
        c.stroke()
    else:
        d.globe_glyph(c, 24, 17, 6.5, WHITE)
    return s


def slider_track(filled):
    s, c = canvas(388, 18)
    d.round_rect(c, 0.5, 6, 387, 6, 3)
    if filled:
        g = cairo.LinearGradient(0, 0, 388, 0)
        g.add_color_stop_rgb(0, 0.45, 0.78, 0.72)
        g.add_color_stop_rgb(1, 0.22, 0.55, 0.50)
        c.set_source(g)
    else:
        c.set_source_rgba(0.80, 0.80, 0.80, 1)
    c.fill()
    return s


def slider_thumb(state):
    s, c = canvas(20, 20)
    if state == "hover":
        c.arc(10, 10, 9.8, 0, 2 * math.pi)
        c.set_source_rgba(TEAL[0], TEAL[1], TEAL[2], 0.25)
        c.fill()
    c.arc(10, 10.6, 7.8, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.15)
    c.fill()
    c.arc(10, 10, 7.6, 0, 2 * math.pi)
    c.set_source_rgba(*WHITE)
    c.fill_preserve()
    c.set_line_width(2.2)
    c.set_source_rgba(*(TEAL_DARK if state == "down" else TEAL))
    c.stroke()
    c.arc(10, 10, 3 if state != "down" else 3.6, 0, 2 * math.pi)
    c.set_source_rgba(*(TEAL_DARK if state == "down" else TEAL))
    c.fill()
    return s


# ---------------------------------------------------------------- yanbaojiancao/

def pill_button(w, h, colour=TEAL):
    s, c = canvas(w, h)
    d.round_rect(c, 0.5, 1.5, w - 1, h - 2, (h - 2) / 2)
    c.set_source_rgba(0, 0, 0, 0.10)
    c.fill()
    d.round_rect(c, 0.5, 0.5, w - 1, h - 2, (h - 2) / 2)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, min(1, colour[0] + 0.06), min(1, colour[1] + 0.06),
                         min(1, colour[2] + 0.06))
    g.add_color_stop_rgb(1, colour[0] * 0.88, colour[1] * 0.88, colour[2] * 0.88)
    c.set_source(g)
    c.fill()
    return s


def round_control(kind):
    """Player controls, 56 x 60: a disc with a play or pause symbol, and the
    stopwatch behind the seconds counter (its face is left clear for the
    digits, which start 17 pixels in and 18 down)."""
    s, c = canvas(56, 60)
    if kind == "stopwatch":
        cx, cy = 27, 32
        c.set_source_rgba(*TEAL)
        d.round_rect(c, cx - 5, 2, 10, 6, 2)
        c.fill()
        c.set_line_width(3)
        c.move_to(cx + 17, cy - 19)
        c.line_to(cx + 20, cy - 22)
        c.stroke()
        c.arc(cx, cy, 23, 0, 2 * math.pi)
        c.set_source_rgba(*WHITE)
        c.fill_preserve()
        c.set_line_width(3)
        c.set_source_rgba(*TEAL)
        c.stroke()
        c.set_line_width(1.4)
        for i in range(12):
            a = i * math.pi / 6
            r1 = 19 if i % 3 else 17.5
            c.move_to(cx + r1 * math.cos(a), cy + r1 * math.sin(a))
            c.line_to(cx + 20.5 * math.cos(a), cy + 20.5 * math.sin(a))
        c.set_source_rgba(TEAL[0], TEAL[1], TEAL[2], 0.6)
        c.stroke()
        return s
    cx, cy = 28, 30
    c.arc(cx, cy + 1, 25, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.10)
    c.fill()
    c.arc(cx, cy, 25, 0, 2 * math.pi)
    g = cairo.LinearGradient(0, 5, 0, 55)
    g.add_color_stop_rgb(0, 0.40, 0.78, 0.72)
    g.add_color_stop_rgb(1, 0.22, 0.58, 0.53)
    c.set_source(g)
    c.fill()
    if kind == "play":
        c.set_source_rgba(*WHITE)
        c.move_to(cx - 7, cy - 11)
        c.line_to(cx + 12, cy)
        c.line_to(cx - 7, cy + 11)
        c.close_path()
        c.set_line_width(2.5)
        c.fill_preserve()
        c.stroke()
    else:
        d.pause_glyph(c, cx, cy, 20, WHITE)
    return s


def repeat_icon():
    s, c = canvas(31, 30)
    cx, cy, r = 15.5, 15, 7.2
    c.arc(cx, cy, 14, 0, 2 * math.pi)
    c.set_source_rgba(*TEAL)
    c.fill()
    c.set_source_rgba(*WHITE)
    c.set_line_width(2.4)
    a0, a1 = math.radians(-40), math.radians(245)
    c.arc(cx, cy, r, a0, a1)
    c.stroke()
    d.arrow_head(c, cx + r * math.cos(a1), cy + r * math.sin(a1),
                 -math.sin(a1), math.cos(a1), 4.6)
    return s


def ground_shadow(c, x, y, rx):
    """The flat shadow a standing figure casts around (x, y)."""
    c.save()
    c.translate(x, y)
    c.scale(1, 0.2)
    c.arc(0, 0, rx, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgba(0, 0, 0, 0.10)
    c.fill()


def hill(c, left_y, curve, alpha):
    """A translucent teal hill of the end picture, from `left_y` on the left
    along the Bezier `curve` to the right, down to its rounded bottom."""
    c.move_to(2, left_y)
    c.curve_to(*curve)
    c.line_to(486, 306)
    c.arc(468, 306, 18, 0, math.pi / 2)
    c.line_to(20, 324)
    c.arc(20, 306, 18, math.pi / 2, math.pi)
    c.close_path()
    c.set_source_rgba(TEAL[0], TEAL[1], TEAL[2], alpha)
    c.fill()


def nurse_guide():
    s, c = canvas(95, 191)
    ground_shadow(c, 47.5, 183, 30)
    d.nurse(c, 47.5, 4, 1.0, pose="point")
    return s


def end_picture():
    """End page, 488 x 352 behind the closing text (upper left) and the two
    buttons (lower left); the nurse celebrates on the right. Only the top
    328 rows show on the page."""
    s, c = canvas(488, 352)
    d.round_rect(c, 2, 2, 484, 322, 18)
    g = cairo.LinearGradient(0, 0, 488, 324)
    g.add_color_stop_rgb(0, 0.97, 0.99, 0.985)
    g.add_color_stop_rgb(1, 0.86, 0.95, 0.93)
    c.set_source(g)
    c.fill()
    # soft hills
    hill(c, 250, (120, 215, 260, 290, 486, 230), 0.16)
    hill(c, 290, (160, 255, 330, 320, 486, 270), 0.20)
    # sun and sparkles
    c.arc(430, 58, 22, 0, 2 * math.pi)
    c.set_source_rgba(1.0, 0.84, 0.45, 0.85)
    c.fill()
    for (x, y, r) in ((300, 40, 6), (390, 120, 4.5), (462, 150, 5), (330, 100, 3.5),
                      (250, 150, 4)):
        d.sparkle(c, x, y, r, (1.0, 0.78, 0.35, 1))
    d.heart_fill(c, 282, 196, 9, (0.94, 0.48, 0.45, 0.9))
    d.heart_fill(c, 460, 210, 6.5, (0.94, 0.48, 0.45, 0.7))
    ground_shadow(c, 370, 300, 44)
    d.nurse(c, 370, 52, 1.4, pose="cheer")
    return s


# ---------------------------------------------------------------- tool/

def tool_panel():
    """Tool window body, drawn into rows 20..77 of the 200 x 77 layered
    window. Only its left 12 pixels show while docked, so the grip sits
    there."""
    s, c = canvas(200, 57)
    d.soft_shadow(c, 3, 3, 194, 51, 13, 3, 0.16)
    d.round_rect(c, 3, 3, 194, 51, 13)
    g = cairo.LinearGradient(0, 3, 0, 54)
    g.add_color_stop_rgb(0, 1, 1, 1)
    g.add_color_stop_rgb(1, 0.94, 0.97, 0.965)
    c.set_source(g)
    c.fill_preserve()
    c.set_line_width(1)
    c.set_source_rgba(TEAL[0], TEAL[1], TEAL[2], 0.45)
    c.stroke()
    c.set_source_rgba(*TEAL)
    d.round_rect(c, 6, 15, 3.5, 27, 1.75)
    c.fill()
    return s


def step_button(sign, pushed):
    s, c = canvas(27, 27)
    c.arc(13.5, 13.5, 12, 0, 2 * math.pi)
    c.set_source_rgba(*(TEAL if pushed else (0.94, 0.97, 0.965, 1)))
    c.fill_preserve()
    c.set_line_width(1.5)
    c.set_source_rgba(*(TEAL_DARK if pushed else TEAL))
    c.stroke()
    c.set_source_rgba(*(WHITE if pushed else TEAL_DARK))
    c.set_line_width(2.2)
    c.move_to(8.5, 13.5)
    c.line_to(18.5, 13.5)
    if sign == "+":
        c.move_to(13.5, 8.5)
        c.line_to(13.5, 18.5)
    c.stroke()
    return s


def tool_mode(mode):
    """Mode button of the tool window, 50 x 50; manual keeps its middle free
    for the percentage drawn over it."""
    s, c = canvas(50, 50)
    cx, cy = 25, 25
    if mode == "manual":
        manual_ring(c, cx, cy, 22, 3, 2.6)
        return s
    mode_disc(c, cx, cy, 22.5, 22, mode in ("intelligent", "circle"), (0.78, 0.64))
    if mode == "intelligent":
        d.day_night_glyph(c, cx, cy, 8.5, WHITE, 2.2)
    elif mode == "paused":
        d.pause_glyph(c, cx, cy, 13, WHITE)
    return s


def filter_icon(stop):
    s, c = canvas(50, 50)
    col = (0.6, 0.6, 0.6, 1) if stop else TEAL
    d.eye_glyph(c, 25, 25, 17, col, 2.6)
    if stop:
        c.set_line_width(2.6)
        c.set_source_rgba(*col)
        c.move_to(12, 38)
        c.line_to(38, 12)
        c.stroke()
    return s


# ---------------------------------------------------------------- boolean/

def bubble_panel():
    """Bubble background, 102 x 93, with a pointer towards the settings
    button above it (the bubble opens 80 pixels left of that button's
    middle)."""
    s, c = canvas(102, 93)
    path = lambda: d.bubble_path(c, 3, 8, 96, 82, 9, 82, 6)
    c.save()
    for i in range(3, 0, -1):
        c.save()
        c.translate(0, 1)
        path()
        c.set_line_width(i * 2)
        c.set_source_rgba(0, 0, 0, 0.035)
        c.stroke()
        c.restore()
    c.restore()
    path()
    c.set_source_rgba(*WHITE)
    c.fill_preserve()
    c.set_line_width(1)
    c.set_source_rgba(TEAL[0], TEAL[1], TEAL[2], 0.55)
    c.stroke()
    # hairlines between the three rows
    c.set_source_rgba(0, 0, 0, 0.07)
    for y in (38.5, 63.5):
        c.rectangle(8, y, 86, 1)
    c.fill()
    return s


def check_box(on):
    s, c = canvas(22, 22)
    d.round_rect(c, 2.5, 2.5, 17, 17, 4)
    if on:
        c.set_source_rgba(*TEAL)
        c.fill()
        c.set_source_rgba(*WHITE)
        c.set_line_width(2.2)
        c.move_to(6.5, 11.2)
        c.line_to(9.6, 14.3)
        c.line_to(15.6, 7.8)
        c.stroke()
    else:
        c.set_source_rgba(*WHITE)
        c.fill_preserve()
        c.set_line_width(1.4)
        c.set_source_rgba(0.62, 0.62, 0.62, 1)
        c.stroke()
    return s


# ---------------------------------------------------------------- pilaotixing/

def reminder_panel():
    """Fatigue reminder, 220 x 270 layered: picture on top, a teal band for
    the light title (y 112..158), the message and the button below."""
    s, c = canvas(220, 270)
    x, y, w, h, r = 4, 4, 212, 262, 12
    d.soft_shadow(c, x, y, w, h, r, 4, 0.18)
    d.round_rect(c, x, y, w, h, r)
    c.set_source_rgba(*WHITE)
    c.fill()
    c.save()
    d.round_rect(c, x, y, w, h, r)
    c.clip()
    g = cairo.LinearGradient(0, y, 0, 112)
    g.add_color_stop_rgb(0, 0.88, 0.96, 0.94)
    g.add_color_stop_rgb(1, 0.80, 0.93, 0.90)
    c.set_source(g)
    c.rectangle(x, y, w, 112 - y)
    c.fill()
    c.set_source_rgba(*TEAL)
    c.rectangle(x, 112, w, 46)
    c.fill()
    c.restore()
    # picture: a screen with a clock, a tired eye and the nurse's cap cross
    c.set_source_rgba(*WHITE)
    d.round_rect(c, 62, 22, 96, 62, 7)
    c.fill_preserve()
    c.set_line_width(2.5)
    c.set_source_rgba(*TEAL_DARK)
    c.stroke()
    c.move_to(100, 84)
    c.line_to(96, 97)
    c.move_to(120, 84)
    c.line_to(124, 97)
    c.move_to(88, 98)
    c.line_to(132, 98)
    c.stroke()
    d.eye_glyph(c, 110, 53, 17, TEAL, 2.4, sleepy=True)
    # clock badge: one hour
    cx, cy = 158, 30
    c.arc(cx, cy, 15, 0, 2 * math.pi)
    c.set_source_rgba(*ORANGE)
    c.fill()
    c.set_source_rgba(*WHITE)
    c.set_line_width(2.2)
    c.move_to(cx, cy)
    c.line_to(cx, cy - 9)
    c.move_to(cx, cy)
    c.line_to(cx + 6, cy)
    c.stroke()
    for (px, py, pr) in ((40, 40, 4), (186, 78, 3.5), (48, 88, 3)):
        d.sparkle(c, px, py, pr, (1, 1, 1, 0.9))
    return s


def reminder_icon():
    s, c = canvas(19, 19)
    d.bell_glyph(c, 9.5, 9.5, 8, CREAM)
    return s


def reminder_close():
    s, c = canvas(15, 15)
    c.set_source_rgba(*CREAM)
    c.set_line_width(1.8)
    c.move_to(3.5, 3.5)
    c.line_to(11.5, 11.5)
    c.move_to(11.5, 3.5)
    c.line_to(3.5, 11.5)
    c.stroke()
    return s


# ---------------------------------------------------------------- icons

def app_icon(size):
    """Icon 101: a teal tile with a light eye and a leaf-green pupil."""
    s, c = canvas(size, size)
    c.scale(size / 64.0, size / 64.0)
    d.round_rect(c, 2, 2, 60, 60, 14)
    g = cairo.LinearGradient(0, 2, 0, 62)
    g.add_color_stop_rgb(0, 0.42, 0.79, 0.73)
    g.add_color_stop_rgb(1, 0.16, 0.50, 0.46)
    c.set_source(g)
    c.fill()
    lw = max(4.0, 1.6 * 64.0 / size)
    d.eye_glyph(c, 32, 33, 21, CREAM, lw)
    c.arc(32, 33, 5.5, 0, 2 * math.pi)
    c.set_source_rgba(*TEAL_DARK)
    c.fill()
    c.arc(34.5, 30.5, 2, 0, 2 * math.pi)
    c.set_source_rgba(*CREAM)
    c.fill()
    return s


def tray_icon(size):
    """Icon 103: the same eye on a round teal disc, bolder so that it still
    reads at 16 pixels in the panel."""
    s, c = canvas(size, size)
    c.scale(size / 64.0, size / 64.0)
    c.arc(32, 32, 30, 0, 2 * math.pi)
    c.set_source_rgba(*TEAL)
    c.fill()
    lw = max(5.0, 1.8 * 64.0 / size)
    d.eye_glyph(c, 32, 32, 21, WHITE, lw)
    return s


def main():
    save(tab_icon("eye", False), "Setting/1.png")
    save(tab_icon("eye", True), "Setting/2.png")
    for suffix, level in (("-1", "rested"), ("", "tiring"), ("-2", "fatigued")):
        save(tab_icon("heart", False, level), "Setting/3%s.png" % suffix)
        save(tab_icon("heart", True, level), "Setting/4%s.png" % suffix)
    save(tab_icon("info", False), "Setting/5.png")
    save(tab_icon("info", True), "Setting/6.png")
    for n in range(1, 6):
        save(colour_swatch(n, False), "Setting/ys%d24.png" % n)
        save(colour_swatch(n, True), "Setting/ys%d21.png" % n)
    save(mode_logo("intelligent"), "Setting/LOGO_08.png")
    save(mode_logo("manual"), "Setting/LOGO_08_1.png")
    save(mode_logo("paused"), "Setting/LOGO08zt.png")
    save(mode_badge(True), "Setting/hybk1.png")
    save(mode_badge(False), "Setting/hybk2.png")
    save(face_icon("rested"), "Setting/dqzt03.png")
    save(face_icon("fatigued"), "Setting/dqzt05.png")
    save(face_icon("tiring"), "Setting/dqzt07.png")
    save(rule(167, False), "Setting/hx11.png")
    save(rule(181, True), "Setting/hx13.png")
    save(switch(False), "Setting/yjzm17.png")
    save(switch(True), "Setting/yjzm171.png")
    save(title_button("gear"), "Setting/ys03.png")
    save(title_button("close"), "Setting/ys05.png")
    save(app_tile("phone"), "Setting/googleplay.png")
    save(app_tile("chat"), "Setting/website.png")
    save(exercise_link_icon(), "Setting/ybjc119.png")
    save(chevron(), "Setting/ybjc22.png")

    save(link_button("chat"), "UI/1.png")
    save(link_button("pen"), "UI/2.png")
    save(link_button("globe"), "UI/3.png")
    save(slider_track(False), "UI/music_control/slider_bk.png")
    save(slider_track(True), "UI/music_control/slider_fore.png")
    save(slider_thumb("normal"), "UI/music_control/SliderBar_normal.png")
    save(slider_thumb("hover"), "UI/music_control/SliderBar_hover.png")
    save(slider_thumb("down"), "UI/music_control/SliderBar_down.png")

    save(pill_button(200, 32), "yanbaojiancao/ajybjc03.png")
    save(pill_button(186, 30), "yanbaojiancao/ybjckks.png")
    save(repeat_icon(), "yanbaojiancao/repeat06.png")
    save(end_picture(), "yanbaojiancao/xhs03.png")
    save(round_control("stopwatch"), "yanbaojiancao/ybjcdjs.png")
    save(round_control("play"), "yanbaojiancao/ybjcks.png")
    save(round_control("pause"), "yanbaojiancao/ybjczt.png")
    save(nurse_guide(), "yanbaojiancao/ybjcydxhs.png")

    save(tool_panel(), "tool/tool1.png")
    save(step_button("-", False), "tool/ButtonT10.png")
    save(step_button("-", True), "tool/ButtonT11.png")
    save(step_button("+", False), "tool/ButtonT20.png")
    save(step_button("+", True), "tool/ButtonT21.png")
    save(tool_mode("intelligent"), "tool/ButtonT30.png")
    save(tool_mode("manual"), "tool/ButtonT31.png")
    save(tool_mode("paused"), "tool/ButtonT32.png")
    save(tool_mode("circle"), "tool/circle_background.png")
    save(filter_icon(False), "tool/filter_auto.png")
    save(filter_icon(True), "tool/filter_stop.png")

    save(bubble_panel(), "boolean/fcqo.png")
    save(check_box(False), "boolean/gxk03.png")
    save(check_box(True), "boolean/gxk03x.png")

    save(reminder_panel(), "pilaotixing/pltxbg.png")
    save(pill_button(187, 27), "pilaotixing/pltxan.png")
    save(reminder_close(), "pilaotixing/pltxgb.png")
    save(reminder_icon(), "pilaotixing/pltxtb.png")

    icons = os.path.join(RESOURCES, "icons")
    os.makedirs(icons, exist_ok=True)
    for size in ICON_SIZES:
        app_icon(size).write_to_png(os.path.join(icons, "101-%d.png" % size))
        tray_icon(size).write_to_png(os.path.join(icons, "103-%d.png" % size))


if __name__ == "__main__":
    main()
