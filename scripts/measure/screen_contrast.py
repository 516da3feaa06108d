#!/usr/bin/env python3
"""How well the text of the screens over the harbour picture (water2) reads,
measured on the game's own screenshots, for docs/ART.md.

    scripts/measure/screen_contrast.py [BUILD_DIR] [SHOTS_DIR]

Runs the game headless from BUILD_DIR (default build/) in a scratch folder
holding the build's data and saves, with --screenshot: the bare picture, the
title page, the five story pages and the briefing of level 1 (the intro, keys
from a script of its own), the briefing of level 2 (the keys of
demos/win_level_1.script, SPACE let go before the briefing) and the high-score
table (demos/lose_level_1.script). SHOTS_DIR keeps the screenshots.

Every pixel that differs from the bare picture is text. The text pixels are
grouped into glyphs (8-connected runs of one colour); behind each glyph are
the bare picture's pixels in its box, one pixel wider on every side. For each
screen and text colour it prints the glyph count, the lowest contrast of the
text against the mean of the pixels behind a glyph, and the lowest against
the single worst pixel behind any glyph (WCAG contrast ratios)."""
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

W, H = 640, 480


def read_png(path):
    """The RGB pixels of an 8-bit truecolour PNG, as rows of (r, g, b)."""
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    at, idat, width, height = 8, b'', 0, 0
    while at < len(data):
        size = int.from_bytes(data[at:at + 4], 'big')
        tag = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + size]
        if tag == b'IHDR':
            width, height = int.from_bytes(body[:4], 'big'), int.from_bytes(body[4:8], 'big')
            assert body[8] == 8 and body[9] == 2 and body[12] == 0, 'not 8-bit RGB'
        elif tag == b'IDAT':
            idat += body
        at += 12 + size
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(width)])
        previous = line
    return rows


def linear(v):
    u = v / 255.0
    return u / 12.92 if u <= 0.04045 else ((u + 0.055) / 1.055) ** 2.4


def luminance(rgb):
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2])


def contrast(a, b):
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


NAMES = {(255, 255, 255): 'white', (255, 0, 0): 'red', (0, 150, 181): 'teal', (0, 150, 180): 'teal'}


def glyphs(bare, shot):
    """(colour, box) of every glyph: 8-connected pixels of one colour that
    differ from the bare picture."""
    seen = set()
    out = []
    for y in range(H):
        for x in range(W):
            if (x, y) in seen or shot[y][x] == bare[y][x]:
                continue
            colour = shot[y][x]
            stack, box = [(x, y)], [x, y, x, y]
            seen.add((x, y))
            while stack:
                px, py = stack.pop()
                box = [min(box[0], px), min(box[1], py), max(box[2], px), max(box[3], py)]
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        qx, qy = px + dx, py + dy
                        if (0 <= qx < W and 0 <= qy < H and (qx, qy) not in seen and
                                shot[qy][qx] != bare[qy][qx] and shot[qy][qx] == colour):
                            seen.add((qx, qy))
                            stack.append((qx, qy))
            out.append((colour, box))
    return out


def measure(bare, shot):
    """{colour name: [glyphs, lowest mean contrast, lowest worst-pixel contrast]}"""
    result = {}
    for colour, (x0, y0, x1, y1) in glyphs(bare, shot):
        text = luminance(colour)
        behind = [luminance(bare[y][x]) for y in range(max(0, y0 - 1), min(H, y1 + 2))
                  for x in range(max(0, x0 - 1), min(W, x1 + 2))]
        mean = contrast(text, sum(behind) / len(behind))
        worst = min(contrast(text, b) for b in behind)
        name = NAMES.get(colour, '#%02x%02x%02x' % colour)
        entry = result.setdefault(name, [0, 1e9, 1e9])
        entry[0] += 1
        entry[1] = min(entry[1], mean)
        entry[2] = min(entry[2], worst)
    return result


def seed_of(script):
    for line in open(script):
        if line.startswith('# seed:'):
            return line.split(':')[1].strip()
    raise SystemExit('screen_contrast: %s has no seed line' % script)


def run(game, folder, args):
    subprocess.run([game, '--headless'] + args, cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build'))
    work = tempfile.mkdtemp()
    shots = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else work
    os.makedirs(shots, exist_ok=True)
    game = os.path.join(build, 'tidemarrow')
    try:
        folder = os.path.join(work, 'run')
        os.mkdir(folder)
        for d in ('graphics', 'sounds', 'fonts'):
            os.symlink(os.path.join(build, d), os.path.join(folder, d))

        def shot(name):
            return os.path.join(shots, name + '.png')

        # The intro: water alone for 3 s, the title, the credit 3 s later,
        # page 1 at 9 s; SPACE then turns the pages (page 2 says "Suddenly..."
        # 2 s after it opens) and leaves the briefing of level 1.
        intro = os.path.join(work, 'intro.script')
        with open(intro, 'w') as f:
            f.write(''.join('%dms tap SPACE\n' % t for t in (10000, 13000, 14000, 15000, 16000)))
        at = {'bare': 2000, 'title': 7000, 'story_1': 9500, 'story_2': 12700, 'story_3': 13700,
              'story_4': 14700, 'story_5': 15700, 'briefing_1': 16800}
        args = ['--seed', '1', '--script', intro, '--max-ms', '17000']
        for name, ms in at.items():
            args += ['--screenshot', '%dms:%s' % (ms, shot(name))]
        run(game, folder, args)

        # Level 1 won with the demo's keys; SPACE let go so that the briefing
        # of level 2 waits.
        demo = os.path.join(root, 'demos', 'win_level_1.script')
        keys = [line for line in open(demo) if 'ESCAPE' not in line and 'up SPACE' not in line]
        win = os.path.join(work, 'win.script')
        with open(win, 'w') as f:
            f.writelines(keys + ['f495 up SPACE\n', '31000ms tap SPACE\n'])
        run(game, folder, ['--seed', seed_of(demo), '--script', win, '--max-ms', '31500',
                           '--screenshot', '30500ms:' + shot('briefing_2')])

        # Level 1 lost with the demo's keys: the table waits for Escape.
        lose = os.path.join(root, 'demos', 'lose_level_1.script')
        run(game, folder, ['--seed', seed_of(lose), '--script', lose,
                           '--screenshot', '41000ms:' + shot('table')])

        bare = read_png(shot('bare'))
        print('| screen | colour | glyphs | against the mean behind | against the worst pixel |')
        print('|---|---|---|---|---|')
        for name in [n for n in at if n != 'bare'] + ['briefing_2', 'table']:
            figures = measure(bare, read_png(shot(name)))
            for colour in sorted(figures):
                count, mean, worst = figures[colour]
                print('| %s | %s | %d | %.2f | %.2f |' % (name, colour, count, mean, worst))
    finally:
        shutil.rmtree(work)


if __name__ == '__main__':
    main()
