"""Friendly flat drawings of the objects, 400 x 400 px each, drawn with simple shapes."""
import math

from common import Canvas

W = (255, 255, 255, 255)
K = (60, 50, 70, 255)      # features (eyes, lines)
RED = (236, 64, 64, 255)
ORANGE = (255, 152, 40, 255)
YELLOW = (255, 214, 60, 255)
GREEN = (88, 190, 80, 255)
DKGREEN = (46, 140, 60, 255)
BLUE = (70, 150, 235, 255)
LTBLUE = (150, 210, 250, 255)
PURPLE = (150, 90, 200, 255)
PINK = (255, 140, 180, 255)
BROWN = (150, 95, 55, 255)
LTBROWN = (205, 150, 95, 255)
GREY = (160, 165, 175, 255)
LTGREY = (215, 218, 225, 255)
CREAM = (255, 240, 205, 255)
BLACK = (40, 40, 48, 255)


def eyes(c, x, y, gap, r=9):
    for sx in (-1, 1):
        c.circle(x + sx * gap, y, r, K)
        c.circle(x + sx * gap - r * 0.3, y - r * 0.35, r * 0.35, W)


def smile(c, x, y, r, width=6):
    c.arc(x, y, r, r * 0.8, 20, 160, K, width)


def leaf(c, x, y, l, w, ang, color=GREEN):
    a = math.radians(ang)
    pts = []
    for t in range(0, 21):
        u = t / 20
        along = u * l
        side = math.sin(u * math.pi) * w
        pts.append((along, side))
    pts += [(along, -side) for along, side in reversed(pts)]
    c.poly([(x + p * math.cos(a) - q * math.sin(a), y + p * math.sin(a) + q * math.cos(a)) for p, q in pts], color)


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    out = []
    for k in range(n * 2):
        r = ro if k % 2 == 0 else ri
        a = math.radians(rot + k * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


# --- A ---
def apple(c):
    c.ellipse(160, 225, 105, 120, RED)
    c.ellipse(240, 225, 105, 120, RED)
    c.ellipse(150, 185, 30, 45, (255, 130, 130, 255))
    c.line([(200, 120), (212, 62)], BROWN, 16)
    leaf(c, 214, 86, 80, 24, -20)


def ant(c):
    for x in (110, 200, 290):
        for sgn in (-1, 1):
            pass
    for x0, x1 in ((140, 100), (200, 200), (260, 300)):
        c.line([(x0, 230), (x1 - 20, 320)], K, 9)
        c.line([(x0, 230), (x1 + 20, 320)], K, 9)
    c.circle(115, 215, 55, BLACK)
    c.circle(210, 225, 45, BLACK)
    c.ellipse(305, 225, 70, 58, BLACK)
    eyes(c, 100, 205, 22, 11)
    c.line([(95, 165), (70, 100)], K, 7)
    c.line([(130, 165), (150, 98)], K, 7)
    c.circle(70, 100, 10, RED)
    c.circle(150, 98, 10, RED)


def airplane(c):
    c.poly([(170, 200), (250, 200), (170, 60), (140, 60)], BLUE)
    c.poly([(170, 200), (250, 200), (170, 340), (140, 340)], BLUE)
    c.ellipse(200, 200, 170, 42, W)
    c.poly([(50, 200), (40, 130), (85, 130), (110, 190)], RED)
    for x in (170, 215, 260, 305):
        c.circle(x, 192, 12, LTBLUE)
    c.pieslice(360, 200, 22, 40, -90, 90, RED)


# --- B ---
def ball(c):
    c.circle(200, 200, 150, W)
    c.pieslice(200, 200, 150, 150, 0, 60, RED)
    c.pieslice(200, 200, 150, 150, 120, 180, BLUE)
    c.pieslice(200, 200, 150, 150, 240, 300, YELLOW)
    c.circle(200, 200, 40, W)
    c.circle(150, 140, 22, (255, 255, 255, 140))


def banana(c):
    c.arc(200, 120, 170, 190, 20, 160, YELLOW, 70)
    c.arc(200, 120, 150, 170, 40, 140, (255, 235, 120, 255), 18)
    c.line([(48, 185), (32, 160)], BROWN, 16)
    c.circle(355, 190, 10, BROWN)


def boat(c):
    c.poly([(60, 250), (340, 250), (290, 330), (110, 330)], RED)
    c.rect(60, 242, 340, 262, W)
    c.line([(200, 250), (200, 60)], BROWN, 12)
    c.poly([(210, 70), (210, 230), (330, 230)], W)
    c.poly([(190, 90), (190, 230), (90, 230)], YELLOW)
    c.arc(120, 355, 60, 18, 180, 360, BLUE, 10)
    c.arc(280, 355, 60, 18, 180, 360, BLUE, 10)


# --- C ---
def cat(c):
    c.ellipse(200, 290, 110, 90, ORANGE)
    c.poly([(105, 150), (120, 50), (185, 110)], ORANGE)
    c.poly([(295, 150), (280, 50), (215, 110)], ORANGE)
    c.poly([(125, 130), (128, 80), (165, 112)], PINK)
    c.poly([(275, 130), (272, 80), (235, 112)], PINK)
    c.circle(200, 175, 100, ORANGE)
    eyes(c, 200, 165, 40, 13)
    c.poly([(188, 195), (212, 195), (200, 208)], PINK)
    c.arc(188, 208, 13, 12, 0, 150, K, 5)
    c.arc(212, 208, 13, 12, 30, 180, K, 5)
    for dy in (-8, 8):
        c.line([(120, 200 + dy), (60, 195 + dy * 2)], K, 4)
        c.line([(280, 200 + dy), (340, 195 + dy * 2)], K, 4)


def car(c):
    c.rect(40, 180, 360, 290, RED, radius=40)
    c.poly([(110, 185), (150, 100), (270, 100), (310, 185)], RED)
    c.poly([(135, 180), (162, 120), (205, 120), (205, 180)], LTBLUE)
    c.poly([(220, 180), (220, 120), (258, 120), (288, 180)], LTBLUE)
    for x in (115, 285):
        c.circle(x, 290, 45, BLACK)
        c.circle(x, 290, 18, LTGREY)
    c.circle(345, 215, 14, YELLOW)


def cake(c):
    c.rect(70, 200, 330, 330, PINK, radius=18)
    c.rect(70, 200, 330, 235, CREAM, radius=18)
    for x in range(90, 330, 45):
        c.circle(x, 238, 18, CREAM)
    c.rect(60, 325, 340, 345, W, radius=8)
    c.rect(190, 120, 210, 200, BLUE, radius=6)
    c.ellipse(200, 100, 14, 24, ORANGE)
    c.ellipse(200, 106, 6, 12, YELLOW)
    for x, col in ((110, RED), (160, YELLOW), (250, GREEN), (300, BLUE)):
        c.circle(x, 285, 8, col)


# --- D ---
def dog(c):
    c.circle(200, 200, 115, LTBROWN)
    c.ellipse(95, 190, 40, 85, BROWN)
    c.ellipse(305, 190, 40, 85, BROWN)
    c.ellipse(200, 250, 65, 50, CREAM)
    eyes(c, 200, 175, 42, 13)
    c.ellipse(200, 228, 24, 17, K)
    c.line([(200, 244), (200, 262)], K, 5)
    c.arc(185, 262, 15, 12, 0, 160, K, 5)
    c.arc(215, 262, 15, 12, 20, 180, K, 5)
    c.ellipse(228, 290, 16, 20, PINK)


def duck(c):
    c.ellipse(215, 265, 140, 85, YELLOW)
    c.circle(150, 150, 70, YELLOW)
    c.ellipse(82, 165, 45, 18, ORANGE)
    eyes(c, 160, 135, 0, 11)
    c.ellipse(245, 245, 70, 40, (255, 196, 40, 255))
    c.arc(200, 360, 150, 20, 190, 350, BLUE, 10)


def drum(c):
    c.rect(80, 150, 320, 320, RED, radius=14)
    c.ellipse(200, 150, 120, 40, CREAM)
    c.ellipse(200, 320, 120, 40, RED)
    for k in range(5):
        x = 90 + k * 55
        c.line([(x, 165), (x + 40, 310)], YELLOW, 8)
    c.line([(130, 90), (230, 140)], BROWN, 12)
    c.line([(280, 80), (190, 140)], BROWN, 12)
    c.circle(130, 90, 16, W)
    c.circle(280, 80, 16, W)


# --- E ---
def egg(c):
    c.ellipse(200, 215, 120, 155, CREAM)
    c.ellipse(160, 150, 28, 45, (255, 252, 240, 255))
    for x in (150, 230, 270):
        c.circle(x, 250, 10, (240, 210, 160, 255))


def elephant(c):
    c.ellipse(215, 250, 130, 95, GREY)
    for x in (130, 190, 250, 305):
        c.rect(x - 22, 290, x + 22, 350, GREY, radius=10)
    c.circle(115, 175, 80, GREY)
    c.ellipse(175, 170, 55, 75, (190, 195, 205, 255))
    c.line([(65, 200), (45, 270), (70, 310)], GREY, 40)
    eyes(c, 105, 160, 0, 11)
    c.line([(340, 230), (365, 265)], GREY, 10)


def envelope(c):
    c.rect(50, 110, 350, 300, W, radius=12)
    c.poly([(50, 120), (350, 120), (200, 230)], LTGREY)
    c.line([(55, 295), (170, 200)], LTGREY, 6)
    c.line([(345, 295), (230, 200)], LTGREY, 6)
    c.poly([(200, 205), (175, 180), (200, 190), (225, 180)], RED)
    c.circle(188, 178, 14, RED)
    c.circle(212, 178, 14, RED)
    c.poly([(174, 182), (226, 182), (200, 212)], RED)


# --- F ---
def fish(c):
    c.poly([(300, 200), (370, 130), (370, 270)], ORANGE)
    c.ellipse(180, 200, 140, 95, ORANGE)
    c.poly([(160, 110), (230, 70), (250, 120)], (255, 120, 30, 255))
    c.arc(170, 200, 40, 80, 300, 60, (255, 200, 120, 255), 10)
    eyes(c, 100, 180, 0, 14)
    smile(c, 75, 225, 18)


def flower(c):
    c.line([(200, 230), (200, 380)], DKGREEN, 16)
    leaf(c, 200, 320, 90, 28, -30)
    for k in range(6):
        a = math.radians(k * 60)
        c.circle(200 + 75 * math.cos(a), 160 + 75 * math.sin(a), 55, PINK)
    c.circle(200, 160, 50, YELLOW)
    eyes(c, 200, 150, 18, 7)
    smile(c, 200, 165, 16, 5)


def frog(c):
    c.ellipse(200, 250, 150, 100, GREEN)
    for x in (130, 270):
        c.circle(x, 140, 50, GREEN)
        c.circle(x, 140, 30, W)
        c.circle(x, 145, 15, K)
    c.arc(200, 240, 80, 45, 20, 160, DKGREEN, 8)
    for x in (120, 280):
        c.circle(x, 270, 14, (255, 150, 160, 200))
    c.ellipse(100, 340, 55, 20, DKGREEN)
    c.ellipse(300, 340, 55, 20, DKGREEN)


# --- G ---
def grapes(c):
    c.line([(200, 100), (215, 45)], BROWN, 12)
    leaf(c, 212, 70, 85, 26, -15)
    for row, n in enumerate((4, 3, 2, 1)):
        for k in range(n):
            x = 200 + (k - (n - 1) / 2) * 62
            y = 140 + row * 58
            c.circle(x, y, 36, PURPLE)
            c.circle(x - 12, y - 12, 9, (200, 160, 240, 255))


def gift(c):
    c.rect(70, 170, 330, 350, BLUE, radius=10)
    c.rect(55, 130, 345, 185, (110, 180, 245, 255), radius=10)
    c.rect(180, 130, 220, 350, YELLOW)
    c.ellipse(160, 110, 45, 28, YELLOW)
    c.ellipse(240, 110, 45, 28, YELLOW)
    c.circle(200, 118, 18, (255, 190, 30, 255))


def guitar(c):
    c.line([(200, 200), (320, 60)], BROWN, 26)
    c.rect(300, 30, 350, 85, BROWN, radius=10)
    c.circle(150, 230, 80, ORANGE)
    c.circle(210, 290, 95, ORANGE)
    c.circle(175, 255, 30, BROWN)
    c.rect(150, 310, 220, 328, BROWN, radius=4)
    c.line([(185, 318), (315, 60)], W, 3)
    c.line([(195, 318), (322, 64)], W, 3)


# --- H ---
def hat(c):
    c.ellipse(200, 285, 175, 50, PURPLE)
    c.rect(100, 110, 300, 280, PURPLE, radius=20)
    c.rect(100, 225, 300, 265, YELLOW)
    c.ellipse(200, 115, 100, 22, (130, 70, 180, 255))


def house(c):
    c.rect(85, 180, 315, 350, (255, 210, 120, 255))
    c.poly([(60, 190), (200, 65), (340, 190)], RED)
    c.rect(170, 250, 230, 350, BROWN, radius=8)
    c.circle(218, 300, 6, YELLOW)
    c.rect(105, 210, 155, 260, LTBLUE, radius=6)
    c.rect(245, 210, 295, 260, LTBLUE, radius=6)
    c.rect(260, 85, 292, 150, BROWN)


def heart(c):
    c.circle(140, 160, 90, RED)
    c.circle(260, 160, 90, RED)
    c.poly([(56, 195), (344, 195), (200, 345)], RED)
    c.poly([(70, 170), (330, 170), (200, 300)], RED)
    c.ellipse(120, 130, 28, 38, (255, 140, 140, 255))


# --- I ---
def ice_cream(c):
    c.poly([(130, 200), (270, 200), (200, 375)], LTBROWN)
    for k in range(4):
        c.line([(140 + k * 30, 205), (200 + k * 8, 370)], BROWN, 4)
    c.circle(200, 165, 75, PINK)
    c.circle(150, 195, 40, PINK)
    c.circle(250, 195, 40, PINK)
    c.circle(200, 95, 22, RED)
    for x, y, col in ((170, 150, YELLOW), (225, 140, BLUE), (200, 185, GREEN), (245, 180, YELLOW)):
        c.rect(x - 8, y - 3, x + 8, y + 3, col)


def igloo(c):
    c.pieslice(200, 300, 160, 160, 180, 360, W)
    for y in (210, 250):
        c.line([(60, y), (340, y)], LTBLUE, 5, round_caps=False)
    c.line([(90, 170), (310, 170)], LTBLUE, 5, round_caps=False)
    c.pieslice(200, 300, 55, 70, 180, 360, (60, 90, 140, 255))
    c.rect(30, 298, 370, 312, LTBLUE, radius=6)


def island(c):
    c.ellipse(200, 320, 160, 40, BLUE)
    c.pieslice(200, 320, 120, 70, 180, 360, YELLOW)
    c.line([(200, 290), (215, 220), (240, 140)], BROWN, 18)
    for ang in (-160, -120, -60, -20, 30):
        leaf(c, 240, 140, 110, 26, ang)
    c.circle(235, 152, 12, BROWN)
    c.circle(320, 70, 30, YELLOW)


# --- J ---
def jam(c):
    c.rect(100, 140, 300, 350, (230, 60, 100, 255), radius=30)
    c.rect(90, 110, 310, 150, W, radius=8)
    c.pieslice(200, 110, 110, 30, 180, 360, RED)
    c.rect(130, 210, 270, 290, CREAM, radius=10)
    c.circle(200, 250, 22, RED)
    leaf(c, 200, 232, 28, 9, -90)
    c.rect(120, 170, 140, 330, (255, 130, 160, 160), radius=8)


def jellyfish(c):
    for k in range(5):
        x = 110 + k * 45
        c.line([(x, 190), (x - 15, 250), (x + 10, 300), (x - 10, 355)], (220, 150, 240, 255), 12)
    c.pieslice(200, 200, 130, 130, 180, 360, (200, 130, 235, 255))
    c.ellipse(200, 200, 130, 20, (180, 110, 220, 255))
    eyes(c, 200, 150, 35, 11)
    smile(c, 200, 160, 18)


def juice(c):
    c.poly([(110, 120), (290, 120), (270, 360), (130, 360)], (255, 255, 255, 230))
    c.poly([(118, 170), (282, 170), (268, 352), (132, 352)], ORANGE)
    c.line([(230, 180), (260, 60), (300, 50)], RED, 12)
    c.circle(140, 130, 40, ORANGE)
    c.circle(140, 130, 30, YELLOW)


# --- K ---
def kite(c):
    c.poly([(200, 40), (310, 160), (200, 300), (90, 160)], RED)
    c.poly([(200, 40), (310, 160), (200, 160)], YELLOW)
    c.poly([(200, 160), (90, 160), (200, 300)], YELLOW)
    c.line([(200, 300), (230, 340), (190, 365), (240, 390)], K, 4)
    for x, y in ((225, 335), (200, 362)):
        c.poly([(x - 14, y - 10), (x + 14, y + 10), (x + 14, y - 10), (x - 14, y + 10)], BLUE)


def key(c):
    c.circle(120, 200, 75, YELLOW)
    c.circle(120, 200, 32, (0, 0, 0, 0))
    c.rect(180, 185, 360, 218, YELLOW, radius=8)
    c.rect(300, 215, 325, 260, YELLOW, radius=5)
    c.rect(260, 215, 282, 250, YELLOW, radius=5)
    c.circle(100, 180, 12, (255, 240, 170, 255))


def kettle(c):
    c.ellipse(200, 250, 130, 105, BLUE)
    c.rect(70, 300, 330, 350, BLUE, radius=20)
    c.arc(200, 170, 90, 80, 190, 350, K, 16)
    c.poly([(310, 240), (380, 180), (390, 195), (330, 290)], BLUE)
    c.ellipse(200, 150, 60, 18, (110, 180, 245, 255))
    c.circle(200, 135, 14, BLUE)
    c.ellipse(150, 230, 25, 40, (150, 200, 250, 255))


# --- L ---
def leaf_pic(c):
    leaf(c, 60, 320, 330, 110, -42)
    c.line([(60, 320), (290, 95)], DKGREEN, 9)
    for t in (0.3, 0.5, 0.7):
        x, y = 60 + 230 * t, 320 - 225 * t
        c.line([(x, y), (x - 20, y - 60)], DKGREEN, 6)
        c.line([(x, y), (x + 55, y + 20)], DKGREEN, 6)
    c.line([(60, 320), (35, 360)], BROWN, 10)


def lemon(c):
    c.ellipse(200, 210, 150, 110, YELLOW)
    c.ellipse(50, 210, 25, 20, YELLOW)
    c.ellipse(350, 210, 25, 20, YELLOW)
    c.ellipse(160, 170, 50, 25, (255, 240, 150, 255))
    leaf(c, 210, 105, 80, 22, -30)


def lollipop(c):
    c.line([(200, 230), (200, 385)], W, 18)
    c.circle(200, 150, 110, PINK)
    for r, col in ((85, W), (65, PINK), (45, W), (25, PINK)):
        c.arc(200, 150, r, r, 0, 300, col, 12)
    c.circle(160, 110, 14, (255, 255, 255, 160))


# --- M ---
def moon(c):
    c.circle(200, 200, 150, YELLOW)
    c.circle(270, 160, 130, (0, 0, 0, 0))
    c.circle(120, 230, 12, K)
    smile(c, 125, 260, 20)
    for (x, y) in ((300, 290), (330, 90), (250, 340)):
        c.poly(star_pts(x, y, 22, 9), YELLOW)


def mushroom(c):
    c.rect(150, 200, 250, 350, CREAM, radius=30)
    c.pieslice(200, 220, 160, 150, 180, 360, RED)
    for x, y, r in ((130, 140, 24), (200, 100, 20), (270, 150, 26), (200, 175, 14)):
        c.circle(x, y, r, W)
    eyes(c, 200, 265, 20, 8)


def milk(c):
    c.rect(110, 150, 290, 370, W, radius=10)
    c.poly([(110, 150), (150, 80), (250, 80), (290, 150)], W)
    c.rect(150, 55, 250, 82, LTGREY, radius=4)
    c.rect(110, 200, 290, 300, BLUE)
    c.circle(200, 250, 35, W)
    c.poly([(150, 80), (200, 150), (250, 80)], LTGREY)


# --- N ---
def nest(c):
    for k, col in enumerate((BROWN, LTBROWN)):
        c.ellipse(200, 270, 160 - k * 12, 75 - k * 10, col)
    for x in (150, 200, 250):
        c.ellipse(x, 215, 35, 45, LTBLUE)
    c.ellipse(200, 290, 150, 50, BROWN)
    for k in range(7):
        c.line([(60 + k * 45, 260), (90 + k * 45, 320)], LTBROWN, 6)


def nut(c):
    c.ellipse(200, 240, 110, 125, LTBROWN)
    c.pieslice(200, 160, 125, 80, 180, 360, BROWN)
    c.rect(75, 150, 325, 175, BROWN, radius=10)
    c.line([(200, 85), (210, 45)], BROWN, 14)
    for x in (120, 160, 200, 240, 280):
        c.circle(x, 120, 6, LTBROWN)


def notebook(c):
    c.rect(90, 60, 330, 360, BLUE, radius=16)
    c.rect(110, 75, 320, 345, W, radius=8)
    for y in range(120, 330, 35):
        c.line([(130, y), (300, y)], LTBLUE, 5, round_caps=False)
    for y in range(90, 345, 40):
        c.circle(100, y, 10, GREY)
    c.rect(275, 60, 300, 130, RED)


# --- O ---
def orange_pic(c):
    c.circle(200, 215, 145, ORANGE)
    c.circle(150, 160, 30, (255, 190, 110, 255))
    c.circle(200, 78, 12, DKGREEN)
    leaf(c, 205, 78, 85, 26, -25)


def owl(c):
    c.ellipse(200, 225, 130, 150, BROWN)
    c.ellipse(200, 265, 85, 100, CREAM)
    c.poly([(85, 110), (115, 40), (150, 100)], BROWN)
    c.poly([(315, 110), (285, 40), (250, 100)], BROWN)
    for x in (150, 250):
        c.circle(x, 160, 45, W)
        c.circle(x, 165, 22, K)
        c.circle(x - 7, 157, 7, W)
    c.poly([(185, 205), (215, 205), (200, 235)], ORANGE)
    for x in (170, 230):
        c.line([(x, 370), (x, 385)], ORANGE, 12)


def octopus(c):
    for k in range(6):
        x = 90 + k * 44
        c.line([(x, 220), (x - 10, 290), (x + 15, 340), (x - 5, 370)], PURPLE, 26)
    c.ellipse(200, 170, 120, 125, PURPLE)
    eyes(c, 200, 165, 40, 15)
    smile(c, 200, 190, 25)
    for x in (130, 270):
        c.circle(x, 205, 14, (255, 160, 200, 200))


# --- P ---
def pear(c):
    c.circle(200, 265, 110, (170, 210, 70, 255))
    c.circle(200, 150, 68, (170, 210, 70, 255))
    c.poly([(140, 170), (260, 170), (300, 250), (100, 250)], (170, 210, 70, 255))
    c.line([(200, 90), (210, 45)], BROWN, 12)
    leaf(c, 210, 62, 70, 20, -10)
    c.ellipse(160, 250, 25, 45, (210, 235, 140, 255))


def pizza(c):
    c.poly([(60, 90), (340, 90), (200, 370)], YELLOW)
    c.line([(60, 90), (340, 90)], (220, 150, 70, 255), 40)
    for x, y in ((150, 150), (240, 160), (200, 230), (180, 300), (260, 120)):
        c.circle(x, y, 22, RED)
    for x, y in ((120, 130), (210, 190), (230, 270)):
        c.circle(x, y, 8, DKGREEN)


def pencil(c):
    a = math.radians(-45)

    def P(x, y):
        return (200 + x * math.cos(a) - y * math.sin(a), 200 + x * math.sin(a) + y * math.cos(a))
    c.poly([P(-150, -35), P(90, -35), P(90, 35), P(-150, 35)], YELLOW)
    c.poly([P(90, -35), P(170, 0), P(90, 35)], LTBROWN)
    c.poly([P(145, -11), P(170, 0), P(145, 11)], K)
    c.poly([P(-150, -35), P(-120, -35), P(-120, 35), P(-150, 35)], LTGREY)
    c.poly([P(-185, -35), P(-150, -35), P(-150, 35), P(-185, 35)], PINK)
    c.line([P(-120, 0), P(90, 0)], (240, 180, 40, 255), 8)


# --- Q ---
def queen(c):
    c.circle(200, 230, 100, (255, 220, 190, 255))
    c.pieslice(200, 230, 112, 112, 180, 360, (200, 120, 50, 255))
    c.ellipse(110, 270, 30, 70, (200, 120, 50, 255))
    c.ellipse(290, 270, 30, 70, (200, 120, 50, 255))
    c.circle(200, 245, 88, (255, 220, 190, 255))
    eyes(c, 200, 240, 32, 11)
    smile(c, 200, 265, 22)
    for x in (150, 250):
        c.circle(x, 275, 12, (255, 160, 170, 200))
    c.poly([(120, 150), (120, 70), (160, 110), (200, 55), (240, 110), (280, 70), (280, 150)], YELLOW)
    for x in (160, 200, 240):
        c.circle(x, 130, 9, RED)


def quilt(c):
    cols = [RED, YELLOW, BLUE, GREEN, PINK, ORANGE, PURPLE, LTBLUE, YELLOW]
    for r in range(3):
        for k in range(3):
            c.rect(70 + k * 90, 70 + r * 90, 155 + k * 90, 155 + r * 90, cols[(r * 3 + k) % 9], radius=10)
            c.circle(112 + k * 90, 112 + r * 90, 16, W)


# --- R ---
def rainbow(c):
    for k, col in enumerate((RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE)):
        c.arc(200, 290, 170 - k * 22, 170 - k * 22, 180, 360, col, 23)
    c.ellipse(55, 295, 55, 35, W)
    c.ellipse(345, 295, 55, 35, W)


def rocket(c):
    c.ellipse(200, 200, 70, 150, W)
    c.pieslice(200, 120, 70, 75, 180, 360, RED)
    c.circle(200, 175, 32, BLUE)
    c.circle(200, 175, 22, LTBLUE)
    c.poly([(140, 260), (90, 330), (140, 320)], RED)
    c.poly([(260, 260), (310, 330), (260, 320)], RED)
    c.poly([(170, 340), (230, 340), (200, 395)], ORANGE)
    c.poly([(185, 340), (215, 340), (200, 375)], YELLOW)


def robot(c):
    c.rect(110, 200, 290, 350, GREY, radius=18)
    c.rect(125, 80, 275, 185, LTGREY, radius=22)
    c.line([(200, 80), (200, 45)], GREY, 8)
    c.circle(200, 40, 14, RED)
    for x in (165, 235):
        c.circle(x, 125, 20, W)
        c.circle(x, 125, 10, BLUE)
    c.rect(160, 155, 240, 167, K, radius=5)
    c.rect(150, 230, 250, 300, LTBLUE, radius=10)
    for x, col in ((175, RED), (200, YELLOW), (225, GREEN)):
        c.circle(x, 265, 11, col)
    c.rect(70, 215, 110, 310, GREY, radius=15)
    c.rect(290, 215, 330, 310, GREY, radius=15)


# --- S ---
def sun(c):
    for k in range(12):
        a = math.radians(k * 30)
        c.line([(200 + 110 * math.cos(a), 200 + 110 * math.sin(a)),
                (200 + 170 * math.cos(a), 200 + 170 * math.sin(a))], ORANGE, 22)
    c.circle(200, 200, 100, YELLOW)
    eyes(c, 200, 185, 32, 11)
    smile(c, 200, 215, 32)


def star_pic(c):
    c.poly(star_pts(200, 215, 175, 75), YELLOW)
    c.poly(star_pts(200, 215, 120, 52), (255, 230, 110, 255))
    eyes(c, 200, 205, 30, 11)
    smile(c, 200, 232, 18)


def snail(c):
    c.ellipse(210, 320, 170, 38, (170, 200, 120, 255))
    c.circle(230, 215, 105, ORANGE)
    for r in (75, 48, 22):
        c.arc(230, 215, r, r, 0, 330, BROWN, 10)
    c.ellipse(85, 290, 45, 50, (170, 200, 120, 255))
    c.line([(75, 250), (55, 190)], (170, 200, 120, 255), 9)
    c.line([(100, 250), (110, 188)], (170, 200, 120, 255), 9)
    c.circle(55, 190, 11, K)
    c.circle(110, 188, 11, K)
    smile(c, 85, 290, 18)


# --- T ---
def tree(c):
    c.rect(175, 240, 225, 380, BROWN, radius=8)
    c.circle(200, 150, 100, GREEN)
    c.circle(120, 200, 70, GREEN)
    c.circle(280, 200, 70, GREEN)
    c.circle(200, 225, 70, GREEN)
    for x, y in ((150, 140), (250, 170), (200, 215), (120, 215)):
        c.circle(x, y, 14, RED)


def tomato(c):
    c.ellipse(200, 225, 150, 130, RED)
    c.ellipse(145, 175, 35, 25, (255, 130, 130, 255))
    for ang in (-90, -30, 30, 90, 150, 210):
        leaf(c, 200, 105, 55, 14, ang, DKGREEN)
    c.line([(200, 100), (205, 60)], DKGREEN, 10)


def train(c):
    c.rect(40, 170, 240, 310, RED, radius=14)
    c.rect(230, 110, 360, 310, BLUE, radius=14)
    c.rect(255, 135, 335, 195, LTBLUE, radius=8)
    c.rect(80, 110, 130, 175, BLACK, radius=6)
    c.ellipse(105, 85, 40, 22, (230, 230, 235, 220))
    for x in (90, 190, 300):
        c.circle(x, 320, 38, BLACK)
        c.circle(x, 320, 14, LTGREY)
    c.rect(20, 350, 380, 362, BROWN)


# --- U ---
def umbrella(c):
    c.pieslice(200, 190, 170, 140, 180, 360, RED)
    for k in range(4):
        c.pieslice(115 + k * 85 - 42, 190, 43, 25, 0, 180, (0, 0, 0, 0))
    c.pieslice(200, 190, 90, 140, 180, 360, YELLOW)
    c.line([(200, 60), (200, 330)], K, 12)
    c.arc(230, 330, 30, 30, 0, 180, K, 12)
    c.line([(200, 55), (200, 35)], K, 10)


def ufo(c):
    c.pieslice(200, 190, 80, 85, 180, 360, (150, 220, 250, 220))
    c.ellipse(200, 215, 170, 55, GREY)
    c.ellipse(200, 205, 170, 35, LTGREY)
    for x, col in ((90, YELLOW), (150, RED), (200, YELLOW), (250, RED), (310, YELLOW)):
        c.circle(x, 225, 12, col)
    c.poly([(140, 260), (260, 260), (320, 380), (80, 380)], (255, 250, 170, 110))
    c.circle(200, 150, 28, GREEN)
    eyes(c, 200, 148, 11, 7)


def ukulele(c):
    c.line([(200, 190), (200, 40)], BROWN, 26)
    c.rect(175, 20, 225, 60, BROWN, radius=10)
    c.circle(200, 230, 70, (245, 180, 90, 255))
    c.circle(200, 310, 85, (245, 180, 90, 255))
    c.circle(200, 250, 26, BROWN)
    c.rect(160, 330, 240, 346, BROWN, radius=4)
    for dx in (-10, -3, 4, 11):
        c.line([(200 + dx, 338), (200 + dx, 55)], W, 2)


# --- V ---
def van(c):
    c.rect(40, 120, 360, 300, YELLOW, radius=36)
    c.rect(270, 150, 345, 215, LTBLUE, radius=12)
    for x in (70, 150):
        c.rect(x, 150, x + 65, 215, LTBLUE, radius=10)
    c.rect(40, 245, 360, 265, ORANGE)
    for x in (110, 290):
        c.circle(x, 300, 42, BLACK)
        c.circle(x, 300, 16, LTGREY)


def vase(c):
    c.ellipse(200, 270, 110, 100, BLUE)
    c.rect(160, 120, 240, 220, BLUE, radius=20)
    c.ellipse(200, 120, 60, 18, (110, 180, 245, 255))
    for x, col in ((150, RED), (200, YELLOW), (250, PINK)):
        c.line([(200, 120), (x, 60)], DKGREEN, 7)
        c.circle(x, 55, 26, col)
        c.circle(x, 55, 9, YELLOW if col != YELLOW else ORANGE)
    c.arc(200, 280, 90, 30, 0, 180, W, 10)


def volcano(c):
    c.poly([(30, 370), (160, 120), (240, 120), (370, 370)], BROWN)
    c.poly([(160, 120), (240, 120), (255, 150), (225, 180), (200, 150), (170, 185), (145, 150)], RED)
    for x, y, r in ((200, 80, 45), (150, 60, 30), (255, 55, 32)):
        c.circle(x, y, r, (200, 200, 205, 255))
    c.circle(120, 110, 14, ORANGE)
    c.circle(285, 100, 12, ORANGE)


# --- W ---
def watermelon(c):
    c.pieslice(200, 140, 180, 190, 0, 180, DKGREEN)
    c.pieslice(200, 140, 162, 172, 0, 180, (250, 250, 220, 255))
    c.pieslice(200, 140, 150, 160, 0, 180, (245, 80, 100, 255))
    for x, y in ((140, 200), (200, 240), (260, 200), (170, 170), (230, 170), (200, 200)):
        c.ellipse(x, y, 7, 11, K)


def whale(c):
    c.ellipse(190, 240, 160, 100, BLUE)
    c.poly([(320, 220), (385, 150), (395, 190), (360, 240)], BLUE)
    c.poly([(320, 220), (375, 280), (390, 250)], BLUE)
    c.ellipse(180, 285, 120, 45, LTBLUE)
    eyes(c, 100, 220, 0, 12)
    smile(c, 90, 260, 25)
    c.line([(200, 140), (200, 80)], LTBLUE, 10)
    c.line([(200, 90), (170, 60)], LTBLUE, 10)
    c.line([(200, 90), (230, 60)], LTBLUE, 10)


def watch(c):
    c.rect(160, 30, 240, 370, BROWN, radius=20)
    c.circle(200, 200, 100, YELLOW)
    c.circle(200, 200, 80, W)
    for k in range(12):
        a = math.radians(k * 30)
        c.circle(200 + 65 * math.cos(a), 200 + 65 * math.sin(a), 5, K)
    c.line([(200, 200), (200, 150)], K, 8)
    c.line([(200, 200), (240, 215)], K, 8)
    c.circle(200, 200, 8, RED)


# --- X ---
def xylophone(c):
    cols = [RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE]
    for k, col in enumerate(cols):
        x = 65 + k * 52
        h = 200 - k * 20
        c.rect(x, 200 - h / 2, x + 40, 200 + h / 2, col, radius=8)
        c.circle(x + 20, 200 - h / 2 + 20, 6, W)
        c.circle(x + 20, 200 + h / 2 - 20, 6, W)
    c.line([(70, 125), (375, 170)], BROWN, 10)
    c.line([(70, 275), (375, 230)], BROWN, 10)
    c.line([(260, 330), (340, 380)], BROWN, 10)
    c.circle(255, 326, 18, RED)


def xray(c):
    c.rect(60, 40, 340, 360, (40, 60, 90, 255), radius=20)
    bone = (235, 240, 250, 255)
    c.circle(200, 110, 45, bone)
    c.line([(200, 155), (200, 260)], bone, 14)
    for y in (180, 205, 230):
        c.arc(200, y, 60, 25, 200, 340, bone, 8)
    c.line([(200, 260), (160, 330)], bone, 12)
    c.line([(200, 260), (240, 330)], bone, 12)
    c.line([(200, 175), (130, 240)], bone, 10)
    c.line([(200, 175), (270, 240)], bone, 10)


# --- Y ---
def yoyo(c):
    c.line([(200, 30), (200, 140)], K, 5)
    c.circle(200, 30, 10, RED)
    c.circle(200, 230, 130, RED)
    c.circle(200, 230, 95, (255, 110, 110, 255))
    c.circle(200, 230, 32, YELLOW)
    c.circle(150, 180, 18, (255, 200, 200, 200))


def yarn(c):
    c.line([(300, 290), (350, 330), (310, 370), (370, 380)], PINK, 8)
    c.circle(200, 210, 130, PINK)
    for k in range(6):
        c.arc(200 + (k - 2.5) * 18, 210, 110 - abs(k - 2.5) * 12, 125, 100 + k * 5, 260 + k * 5, (230, 100, 150, 255), 6)
    c.arc(200, 210, 125, 60, 200, 340, (230, 100, 150, 255), 6)
    c.line([(130, 370), (300, 90)], LTBROWN, 10)
    c.line([(270, 370), (100, 90)], LTBROWN, 10)


def yogurt(c):
    c.poly([(100, 140), (300, 140), (275, 360), (125, 360)], W)
    c.rect(85, 110, 315, 150, PINK, radius=10)
    c.rect(112, 210, 288, 280, PINK)
    c.circle(200, 245, 26, RED)
    leaf(c, 200, 222, 26, 8, -90)
    c.line([(250, 120), (320, 40)], LTGREY, 14)
    c.ellipse(325, 35, 18, 25, LTGREY)


# --- Z ---
def zebra(c):
    c.ellipse(200, 210, 105, 135, W)
    c.poly([(120, 110), (130, 30), (175, 90)], W)
    c.poly([(280, 110), (270, 30), (225, 90)], W)
    for k, y in enumerate((110, 150, 190)):
        c.line([(110, y), (155, y + 15)], BLACK, 16)
        c.line([(290, y), (245, y + 15)], BLACK, 16)
    c.poly([(170, 60), (200, 40), (230, 60), (215, 110), (185, 110)], BLACK)
    c.ellipse(200, 290, 80, 58, (150, 150, 160, 255))
    for x in (175, 225):
        c.ellipse(x, 295, 10, 14, K)
    eyes(c, 200, 190, 45, 13)


def zipper(c):
    c.rect(150, 30, 250, 370, BLUE, radius=10)
    c.line([(200, 50), (200, 370)], GREY, 20)
    for y in range(50, 370, 18):
        c.rect(186, y, 214, y + 9, LTGREY, radius=2)
    c.rect(172, 150, 228, 220, YELLOW, radius=12)
    c.rect(186, 210, 214, 300, YELLOW, radius=10)
    c.circle(200, 285, 8, BLUE)


def zero(c):
    c.ellipse(200, 200, 120, 165, ORANGE)
    c.ellipse(200, 200, 55, 100, (0, 0, 0, 0))
    c.ellipse(150, 110, 25, 40, (255, 200, 140, 255))


DRAW = {
    "A": [apple, ant, airplane], "B": [ball, banana, boat], "C": [cat, car, cake], "D": [dog, duck, drum],
    "E": [egg, elephant, envelope], "F": [fish, flower, frog], "G": [grapes, gift, guitar],
    "H": [hat, house, heart], "I": [ice_cream, igloo, island], "J": [jam, jellyfish, juice],
    "K": [kite, key, kettle], "L": [leaf_pic, lemon, lollipop], "M": [moon, mushroom, milk],
    "N": [nest, nut, notebook], "O": [orange_pic, owl, octopus], "P": [pear, pizza, pencil],
    "Q": [queen, quilt], "R": [rainbow, rocket, robot], "S": [sun, star_pic, snail],
    "T": [tree, tomato, train], "U": [umbrella, ufo, ukulele], "V": [van, vase, volcano],
    "W": [watermelon, whale, watch], "X": [xylophone, xray], "Y": [yoyo, yarn, yogurt],
    "Z": [zebra, zipper, zero],
}


def draw(letter, number):
    c = Canvas(400, 400)
    DRAW[letter][number - 1](c)
    return c
